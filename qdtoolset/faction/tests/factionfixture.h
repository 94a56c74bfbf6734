// The faction and portrait tests: a temporary installation with an open module (ToolsetFixture),
// a talk table in which every reference below 90000 reads "#<ref>" unless a test names its text,
// and a scripted prompter, so tests compare the references of the messages shown.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test {

class FactionFixture : public ToolsetFixture {
protected:
    void SetUp() override
    {
        EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        UseTalkTable({{52964, "low %s %s"}, {52965, "mid %s %s"}, {52966, "high %s %s"}, {8129, "#8129 %s"},
                      {83837, "%s %d %d"}});
    }
    void TearDown() override
    {
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }
    void UseTalkTable(const std::map<uint32_t, std::string>& a_texts)
    {
        g_pTlkTable = nullptr;
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_TRUE(m_install.WriteFile("factions.tlk", BuildNumberedTalkTable(90000, a_texts)));
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:factions"), 1);
        g_pTlkTable = m_pTalk.get();
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    ScriptedPrompter m_prompter;
};

}  // namespace qdv::test
