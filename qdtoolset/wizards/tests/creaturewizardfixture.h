// The creature wizards' tests: a temporary installation whose work folder holds small rule tables
// (three classes, two races, a part-based, a simple and a full appearance, three genders, speeds),
// cube models for the appearances that exist, a talk table in which entry n reads "#n" unless
// named below, and a prompter that records every box.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "lumarin/maxtree.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/modelwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace creaturewizard_test {

// The column line is given without a line break, while the rows bring their own row numbers and
// final newline, since nothing is appended after them.
inline std::string Table(const std::string& a_sColumns, const std::string& a_sRows)
{
    // The empty second line belongs to the 2DA layout: it is the place of the optional default
    // value, and the column names must follow it.
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

// Global state is borrowed for the length of one test: the talk table pointer, the content flags,
// the rule tables and the model registry. SetUp fills them and TearDown gives them back, so a
// derived fixture that overrides either must call this one too.
class CreatureWizardFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        qdv::test::EnsureToolsetApplication();
        // The flags sit in a global object, so the old value is kept here and put back in
        // TearDown.
        m_nContentFlags = g_pTavBase->m_nContentFlags;
        g_pTavBase->m_nContentFlags = 0;
        const std::map<uint32_t, std::string> l_texts = {
            {40558, "level %d of %s: %s"}, {100, "Fighter"}, {101, "Capped"}, {102, "Cleric"}, {200, "Human"},
            {201, "Beast"},                 {300, "Man"},     {301, "Wolf"},   {302, "Ghost"},  {303, "Knight"},
            {400, "Male"},                  {401, "Female"},  {402, "Both"},   {40553, "max level %d"}};
        // A fatal failure in SetUp skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, l_texts)));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // The global is a plain pointer; m_pTalk stays the owner.
        g_pTlkTable = m_pTalk.get();
        std::string l_sAppearances = "0 Man 300 P h **** NORM\n";
        for (int i = 1; i < 7; ++i) {
            l_sAppearances += std::to_string(i) + " Filler **** P h **** ****\n";
        }
        // Rows 1 to 6 are fillers so that the wolf gets number 7, the appearance the Beast race
        // names. Row 8 names c_ghost, which is missing from the model list below, so its model
        // does not exist.
        l_sAppearances += "7 Wolf 301 S c_wolf **** FAST\n8 Ghost 302 S c_ghost **** ****\n"
                          "9 Knight 303 F c_knight **** ****\n";
        // Only Capped has a maximum level, 2; the other classes leave that cell empty with ****.
        // Beast is the race with PlayerRace 0 and without a default class or level.
        const struct {
            const char* m_pName;
            std::string m_sText;
        } l_tables[] = {
            {"classes", Table("Label Name MaxLevel HitDie PlayerClass SkillPointBase PrimaryAbil",
                              "0 Fighter 100 **** 8 1 2 STR\n1 Capped 101 2 6 0 2 STR\n2 Cleric 102 **** 8 0 2 WIS\n")},
            {"packages", Table("Label ClassID", "0 Fighter 0\n1 Capped 1\n2 Cleric 2\n")},
            {"racialtypes", Table("Label Name Appearance PlayerRace ToolsetDefaultClass DefaultLevel CONAdjust",
                                  "0 Human 200 0 1 0 5 0\n1 Beast 201 7 0 **** **** 0\n")},
            {"appearance", Table("LABEL STRING_REF MODELTYPE RACE PORTRAIT MOVERATE", l_sAppearances)},
            {"gender", Table("Label Name GENDER", "0 Male 400 M\n1 Female 401 F\n2 Both 402 B\n")},
            {"creaturespeed", Table("Label Name 2DAName", "0 PC **** NORM\n1 Normal **** NORM\n2 Fast **** FAST\n")},
            {"skills", Table("Label Name", "0 Jump ****\n")},
            {"feat", Table("LABEL FEAT", "0 F0 ****\n")},
            {"spells", Table("Label Name", "0 Ray ****\n")},
            // The cache loads its tables in order and stops at the first one missing.
            {"surfacemat", Table("Label Walk", "0 Dirt 1\n")},
            {"visualeffects", Table("Label Type_FD", "0 None F\n")},
            {"capart", Table("NAME MDLNAME NODENAME", "0 Head head head\n")},
            {"statescripts", Table("Label Script", "0 None ****\n")},
            {"creaturesize", Table("Label ACATTACKMOD", "0 Medium 0\n")},
            {"fractionalcr", Table("Label DisplayStrRef", "0 Half ****\n")},
        };
        for (const auto& l_table : l_tables) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_table.m_pName) + ".2da", l_table.m_sText));
        }
        // The resource manager finds the models in the work folder, the engine in the installation.
        for (const char* l_pModel : {"c_wolf", "c_knight", "pmh0", "pfh0"}) {
            Model* l_pMade = testsupport::MakeCubeModel(l_pModel);
            const std::string l_sText = testsupport::WriteTextModel(l_pMade, testsupport::ModelListForm::kCounted);
            // Only the text is needed from here on, so the model is freed before the next one is
            // made.
            MaxTree::Delete(l_pMade);
            ASSERT_TRUE(WriteWorkFile(std::string(l_pModel) + ".mdl", l_sText));
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pModel) + ".mdl", l_sText));
        }
        // This comes last because the tables must already be in the work folder when they are
        // loaded.
        RebuildTwoDimArrays(nullptr);
    }

    void TearDown() override
    {
        DestroyTwoDimArrays();
        // The loop deletes the first entry until none is left, which relies on Delete taking the
        // model out of the registry.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        // The pointer is cleared before the table it points to is destroyed.
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        g_pTavBase->m_nContentFlags = m_nContentFlags;
        ToolsetFixture::TearDown();
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    qdv::test::ScriptedPrompter m_prompter;
    int32_t m_nContentFlags = 0;
};

}  // namespace creaturewizard_test
