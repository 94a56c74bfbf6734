// Shared set-up of the area document tests: the toolset fixture with a numbered talk table, the
// generated tilesets in the work folder, the "lightcolor" and "environment" tables, a recording
// scene, and a builder of area files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/maxtree.h"
#include "qdtoolset/area.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "testsupport/modelwriter.h"
#include "testsupport/recordingscene.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace area_test {

using TAreFields = std::function<void(CResGFF&, CResGFFStructRef*)>;

// One "Tile_List" element: id, orientation, height; lighting bytes only when a_bLights.
struct TileElement {
    int32_t m_nId = 0;
    int32_t m_nOrientation = 0;
    int32_t m_nHeight = 0;
    bool m_bLights = false;
    uint8_t m_aLights[7] = {0, 0, 0, 0, 0, 0, 0};
};

inline std::string BuildAre(const TAreFields& a_fields, const std::vector<TileElement>* a_pTiles)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString("ARE "), CTavString("V3.2"));
    if (a_fields) {
        a_fields(l_gff, &l_top);
    }
    if (a_pTiles != nullptr) {
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_top, "Tile_List");
        static const char* const kLights[7] = {"Tile_MainLight1", "Tile_MainLight2", "Tile_SrcLight1",
                                               "Tile_SrcLight2",  "Tile_AnimLoop1",  "Tile_AnimLoop2",
                                               "Tile_AnimLoop3"};
        for (const TileElement& l_tile : *a_pTiles) {
            CResGFFStructRef l_element;
            l_gff.AddListElement(&l_element, &l_list, 1);
            l_gff.WriteFieldINT(&l_element, l_tile.m_nId, "Tile_ID");
            l_gff.WriteFieldINT(&l_element, l_tile.m_nOrientation, "Tile_Orientation");
            l_gff.WriteFieldINT(&l_element, l_tile.m_nHeight, "Tile_Height");
            for (int i = 0; l_tile.m_bLights && i < 7; ++i) {
                l_gff.WriteFieldBYTE(&l_element, l_tile.m_aLights[i], kLights[i]);
            }
        }
    }
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return std::string(l_bytes.begin(), l_bytes.end());
}

inline const char* kLightColor = R"(2DA V2.0

    RED   GREEN  BLUE
0   0.0   0.0    0.0
1   0.5   0.25   1.0
2   1.0   1.0    1.0
)";

class AreaFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(90000)));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        ASSERT_TRUE(WriteWorkFile("tmatch.set", qdv::test::GeneratedMatchTileSet()));
        ASSERT_TRUE(WriteWorkFile("lightcolor.2da", kLightColor));
        // 2 rows by 3 columns: tiles 0-5 grouped, tile 6 alone.
        qdv::test::TileSetWriter l_groups;
        l_groups.Set("GENERAL", "Transition", "2").Terrains({"Floor"});
        for (int i = 0; i < 7; ++i) {
            l_groups.Tile(qdv::test::PlainTile("tg_" + std::to_string(i), "Floor"));
        }
        l_groups.Group("Block", 2, 3, {0, 1, 2, 3, 4, 5});
        ASSERT_TRUE(WriteWorkFile("tgroup.set", l_groups.Build()));
        m_pScene = std::make_unique<qdv::test::RecordingScene>();
    }
    void TearDown() override
    {
        m_pArea.reset();
        m_pScene.reset();
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        m_pTalk.reset();
        qdv::test::ToolsetFixture::TearDown();
    }

    // A generated model as text in the installation folder, found by NewGob by its name.
    void InstallModel(Model* a_pMade)
    {
        const std::string l_sName = a_pMade->m_aName;
        ASSERT_TRUE(m_install.WriteFile(l_sName + ".mdl",
                                        testsupport::WriteTextModel(a_pMade, testsupport::ModelListForm::kCounted)));
        MaxTree::Delete(a_pMade);
    }

    // Writes "<name>.are" and loads it into a new area on the recording scene (or none).
    void Load(const std::string& a_sName, const std::string& a_sBytes, bool a_bFull, bool a_bScene = true)
    {
        ASSERT_TRUE(WriteWorkFile(a_sName + ".are", a_sBytes));
        m_pArea = std::make_unique<TArea>(a_bScene ? m_pScene.get() : nullptr, 2, 2, nullptr);
        m_pArea->LoadARE(CResRef(a_sName.c_str()), a_bFull);
    }

    // Saves the area as "<name>.are" of the work folder.
    int SaveAs(const std::string& a_sName)
    {
        const int l_nResult = m_pArea->SaveARE(CTavString((WorkPath() + "/" + a_sName + ".are").c_str()));
        RescanWorkFolder();
        return l_nResult;
    }
    std::string WorkPath() const { return m_install.Path(kWorkFolder); }

    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<qdv::test::RecordingScene> m_pScene;
    std::unique_ptr<TArea> m_pArea;
};

}  // namespace area_test
