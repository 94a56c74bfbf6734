// The editor's own clipboard and the files dropped on the main window: what the clipboard holds is
// freed through each object's own class, its one-byte fields stay, and a drop opens its first
// local file whole as a module while any other drop is left to the window.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/frame.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/tiles.h"
#include "testsupport/toolsetfixture.h"

namespace mainclipboard_test {

using MainClipBoard = qdv::test::ToolsetFixture;

// A clipboard as a Copy of objects and then of a tile block would leave it.
void Fill(TMainClipBoard& r_clipboard)
{
    r_clipboard.Instances.push_back(new TQDCreatureInstance(nullptr, nullptr));
    r_clipboard.Instances.push_back(new TQDItemInstance(static_cast<Scene*>(nullptr)));
    r_clipboard.Instances.push_back(new TQDStoreInstance(static_cast<Scene*>(nullptr)));
    r_clipboard.Instances.push_back(new TQDTriggerInstance());
    auto* l_pEncounter = new TQDEncounterInstance();
    l_pEncounter->AddSpawnPoint(1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 0.0f);
    r_clipboard.Instances.push_back(l_pEncounter);
    for (int32_t l_nOffset : {0, 2}) {
        r_clipboard.Tiles.push_back(new ClipBoardTileStruct{new TAreaTile(nullptr), l_nOffset});
    }
    r_clipboard.Doors.push_back(new ClipBoardDoorStruct{new TQDDoorInstance(), 5.0f, 0.0f, 1.0f});
    r_clipboard.TileSetName = CTavString("tcave");
}

TEST_F(MainClipBoard, ClearFreesEveryCopyAndRecordAndKeepsTheByteFields)
{
    // An empty one has nothing but its lists to free.
    {
        TMainClipBoard l_empty;
    }

    TMainClipBoard l_clipboard;
    Fill(l_clipboard);
    l_clipboard.BlockWidth = 2;
    l_clipboard.BlockHeight = 1;
    l_clipboard.ContentKind = 1;
    l_clipboard.Rotation = 3;
    l_clipboard.Clear();
    EXPECT_TRUE(l_clipboard.Instances.empty());
    EXPECT_TRUE(l_clipboard.Tiles.empty());
    EXPECT_TRUE(l_clipboard.Doors.empty());
    EXPECT_EQ(l_clipboard.TileSetName.GetLength(), 0);
    EXPECT_EQ(l_clipboard.BlockWidth, 2);
    EXPECT_EQ(l_clipboard.BlockHeight, 1);
    EXPECT_EQ(l_clipboard.ContentKind, 1);
    EXPECT_EQ(l_clipboard.Rotation, 3);
    // Filled again, the destructor frees what it holds (the leak check of the sanitized run).
    Fill(l_clipboard);
}

TEST_F(MainClipBoard, ADropOpensItsFirstLocalFileWholeAndLeavesOtherDropsToTheWindow)
{
    TfrmFrame l_frame;
    std::vector<std::string> l_opened;
    l_frame.OpenModuleHandler = [&](const CTavString& a_sPath) { l_opened.emplace_back(a_sPath.CStr()); };
    const auto l_drop = [&](const QMimeData& a_data) {
        QDropEvent l_event(QPointF(10, 10), Qt::CopyAction, &a_data, Qt::LeftButton, Qt::NoModifier);
        // Delivered as the window system delivers it, without a drag of this process behind it.
        static_cast<QObject*>(&l_frame)->event(&l_event);
        return l_event.isAccepted();
    };

    const std::string l_sLong = "/mods/" + std::string(300, 'x') + ".mod";
    QMimeData l_files;
    l_files.setUrls({QUrl::fromLocalFile(QString::fromStdString(l_sLong)), QUrl::fromLocalFile("/mods/other.mod")});
    EXPECT_TRUE(l_drop(l_files));
    ASSERT_EQ(l_opened.size(), 1u) << "the first file only";
    EXPECT_EQ(l_opened[0], l_sLong) << "a long path arrives whole";

    QMimeData l_text;
    l_text.setText(QStringLiteral("/mods/typed.mod"));
    QMimeData l_remote;
    l_remote.setUrls({QUrl(QStringLiteral("https://example.org/remote.mod"))});
    for (const QMimeData* l_pData : {&l_text, &l_remote}) {
        EXPECT_FALSE(l_drop(*l_pData)) << "the window's own handling ignores it";
    }
    EXPECT_EQ(l_opened.size(), 1u) << "only a local file is ever opened";
}

}  // namespace mainclipboard_test
