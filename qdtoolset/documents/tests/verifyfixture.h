// Shared set-up of the Build Module tests: the toolset fixture's work folder, a talk table whose
// entry n reads "#n" (the formatted entries show their arguments), the compiler's header, a module
// info read from the work folder, and builders of the module's GFF files.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qdtoolset/messagequeue.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/verifymodule.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

// Lines print as text in failure messages.
inline void PrintTo(const QStringList& a_lines, std::ostream* r_pOut)
{
    *r_pOut << '"' << a_lines.join("\" \"").toStdString() << '"';
}

namespace verify_test {

using TFields = std::function<void(CResGFF&, CResGFFStructRef*)>;

// Builds a GFF file in memory and returns its bytes, ready for WriteWorkFile. The type takes four
// characters, so short ones are padded with a blank, as in "IFO ". Without a callback the top
// struct stays empty.
inline std::string BuildGFF(const char* a_pType, const TFields& a_fields)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString(a_pType), CTavString("V3.2"));
    if (a_fields) {
        a_fields(l_gff, &l_top);
    }
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    // Built from a range, because the data holds zero bytes and a conversion from a C string would
    // stop at the first one.
    return std::string(l_bytes.begin(), l_bytes.end());
}

// Writes a localized text field. A null text leaves out the string and keeps only the talk table
// reference; the default of -1 means that there is no reference.
inline void WriteText(CResGFF& r_gff, CResGFFStructRef* a_pStruct, const char* a_pLabel, const char* a_pText,
                      int32_t a_nStrRef = -1)
{
    CTavLocString l_sText;
    if (a_pText != nullptr) {
        l_sText.AddString(0, CTavString(a_pText));
    }
    l_sText.m_nStringRef = a_nStrRef;
    r_gff.WriteFieldCTavLocString(a_pStruct, l_sText, a_pLabel);
}

// A list of elements, each filled by its own callback.
inline void WriteList(CResGFF& r_gff, CResGFFStructRef* a_pStruct, const char* a_pList, const std::vector<TFields>& a_elements,
                      uint32_t a_nStructId = 0)
{
    CResGFFListRef l_list;
    // The list is added before the loop, so an empty vector still writes the field, as a list
    // without elements. An empty callback likewise adds an element without fields.
    r_gff.AddList(&l_list, a_pStruct, a_pList);
    for (const TFields& r_fields : a_elements) {
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, a_nStructId);
        if (r_fields) {
            r_fields(r_gff, &l_element);
        }
    }
}

// Makes a callback that writes resource names; each pair holds the label first and the name
// second. The vector is copied into the callback but the texts behind its pointers are not, so
// they must live until the callback has run.
inline TFields ResRefs(std::vector<std::pair<const char*, const char*>> a_fields)
{
    return [a_fields](CResGFF& r_gff, CResGFFStructRef* a_pStruct) {
        for (const auto& r_field : a_fields) {
            r_gff.WriteFieldCResRef(a_pStruct, CResRef(r_field.second), r_field.first);
        }
    };
}

// The compiler's header as the game data ships it.
constexpr const char* kSpecification =
    "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n#define ENGINE_STRUCTURE_1 event\n"
    "#define ENGINE_STRUCTURE_2 location\n#define ENGINE_STRUCTURE_3 talent\n"
    "#define ENGINE_STRUCTURE_4 itemproperty\nvoid PrintInteger(int nInteger);\n";

// A test writes its areas and the module, calls Dialog, chooses the checks with OnlyMaster or
// OnlyBoxes and reads the outcome from Lines or m_posted. The module has to come before the
// window, which works on the module info that WriteModule reads.
class VerifyFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // The entries named here replace the numbered ones with short formats. A result line then
        // shows its arguments in order: 62334 with the values a and nss reads "error a.nss".
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(
                              90000, {{67104, "%s %s.%s: %s.%s"},
                                      {67106, "%s %s #%d: %s.%s"},
                                      {62334, "error %s.%s"},
                                      {67100, "%s"},
                                      {61837, "unused dlg %s"},
                                      {61828, "unused utc %s"},
                                      {61829, "unused utd %s"},
                                      {61830, "unused ute %s"},
                                      {61831, "unused uti %s"},
                                      {61832, "unused utp %s"},
                                      {61833, "unused uts %s"},
                                      {61834, "unused utm %s"},
                                      {61835, "unused utt %s"},
                                      {61836, "unused utw %s"},
                                      {61838, "unused nss %s"},
                                      {7241, "Creature"},
                                      {7373, "Area"},
                                      {5000, "qqqq"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // Written before the directory is added, so the file is in place when the resource manager
        // takes the directory in.
        ASSERT_TRUE(m_install.WriteFile("override/qdscript.nss", kSpecification));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        // The queue gets the address of m_posted and adds lines to it from now on, without an
        // upper limit.
        m_queue.AddLinesSink(&m_posted, TMessageQueue::kNoLimit);
    }
    void TearDown() override
    {
        // The window goes first, because it holds a plain pointer to the module info that is
        // released next.
        m_pDialog.reset();
        m_pInfo.reset();
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }

    // module.ifo with the areas (the first the entry area unless a_bNoEntry) and further fields.
    void WriteModule(const std::vector<const char*>& a_areas, const TFields& a_more = nullptr, bool a_bNoEntry = false)
    {
        // The callback runs inside BuildGFF, so capturing by reference is fine here. A failed
        // ASSERT leaves only this helper; the test that called it goes on unless it checks for
        // fatal failures.
        ASSERT_TRUE(WriteWorkFile("module.ifo", BuildGFF("IFO ", [&](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                      std::vector<TFields> l_areas;
                                      for (const char* l_pArea : a_areas) {
                                          l_areas.push_back(ResRefs({{"Area_Name", l_pArea}}));
                                      }
                                      WriteList(r_gff, a_pTop, "Mod_Area_list", l_areas, 6);
                                      // The test for an empty list also guards front(), which must
                                      // not be called on an empty vector. A module without areas
                                      // thus gets an empty list and no entry area.
                                      if (!a_areas.empty() && !a_bNoEntry) {
                                          r_gff.WriteFieldCResRef(a_pTop, CResRef(a_areas.front()), "Mod_Entry_Area");
                                      }
                                      // Further fields come last, after the list and the entry
                                      // area have been written.
                                      if (a_more) {
                                          a_more(r_gff, a_pTop);
                                      }
                                  })));
        // Replaces the module info of an earlier call. A window made before that still points at
        // the old one, so Dialog has to be called again.
        m_pInfo = std::make_unique<TIFO>();
        m_pInfo->SetResRef(CResRef("module"));
        ASSERT_EQ(m_pInfo->ReadIFO(), 1);
    }

    // An area: its ".are" with a name and its ".git" with the lists given.
    void WriteArea(const char* a_pName, const char* a_pDisplayName, const TFields& a_instances = nullptr,
                   const TFields& a_more = nullptr)
    {
        const std::string l_sName(a_pName);
        // The area measures two by two tiles. Writing it does not put it into the module; its name
        // must also be passed to WriteModule.
        ASSERT_TRUE(WriteWorkFile(l_sName + ".are", BuildGFF("ARE ", [&](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                      WriteText(r_gff, a_pTop, "Name", a_pDisplayName);
                                      r_gff.WriteFieldCResRef(a_pTop, CResRef(a_pName), "ResRef");
                                      r_gff.WriteFieldINT(a_pTop, 2, "Width");
                                      r_gff.WriteFieldINT(a_pTop, 2, "Height");
                                      if (a_more) {
                                          a_more(r_gff, a_pTop);
                                      }
                                  })));
        // Without a callback the ".git" is still written, with an empty top struct, so the area
        // has both of its files.
        ASSERT_TRUE(WriteWorkFile(l_sName + ".git", BuildGFF("GIT ", a_instances)));
    }

    // The window over the module info, its lines posted to m_posted; no ini options.
    TdlgVerifyModule& Dialog(bool a_bKeepSettings = false)
    {
        // Each call makes a new window and destroys the former one, so references from an earlier
        // call end here. The window does not own the module info; the fixture keeps it alive.
        m_pDialog = std::make_unique<TdlgVerifyModule>(nullptr, a_bKeepSettings, m_pInfo.get());
        m_pDialog->Messages = &m_queue;
        return *m_pDialog;
    }

    // Every master off but the one given (null: none), in simple mode.
    void OnlyMaster(QCheckBox* a_pMaster)
    {
        // Dialog must have been called, since the pointer is used without a check. The same holds
        // for OnlyBoxes and Lines.
        TdlgVerifyModule& r_dialog = *m_pDialog;
        for (QCheckBox* l_pBox : {r_dialog.xbUnused, r_dialog.xbMissing, r_dialog.xbCompile, r_dialog.xbSpellCheck}) {
            // Sets each box both ways, so whatever was checked before is gone. Null equals none of
            // the four and clears them all.
            l_pBox->setChecked(l_pBox == a_pMaster);
        }
        r_dialog.xbAdvanced->setChecked(false);
    }

    // Advanced mode with only these boxes checked (masters included).
    void OnlyBoxes(std::vector<QCheckBox*> a_boxes)
    {
        for (const TdlgVerifyModule::FilterBox& r_box : m_pDialog->FilterBoxes()) {
            // Walks over the window's own boxes, so a pointer in a_boxes that is not one of them
            // has no effect, and an empty vector clears everything.
            r_box.m_pBox->setChecked(std::find(a_boxes.begin(), a_boxes.end(), r_box.m_pBox) != a_boxes.end());
        }
        m_pDialog->xbAdvanced->setChecked(true);
    }

    // Copies the window's result list in its order. This is what the window shows, while m_posted
    // holds what reached the message queue.
    QStringList Lines() const
    {
        QStringList l_lines;
        for (int i = 0; i < m_pDialog->ResultCount(); ++i) {
            l_lines << m_pDialog->ResultText(i);
        }
        return l_lines;
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<TIFO> m_pInfo;
    std::unique_ptr<TdlgVerifyModule> m_pDialog;
    TMessageQueue m_queue;
    QStringList m_posted;
};

}  // namespace verify_test
