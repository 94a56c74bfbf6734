// The plot windows' tests: the plot engine's fixture with a talk table that reaches the windows'
// references, a scripted prompter, and a small cast:
//
//   0 Mara (creature, plot giver)   1 Brute (creature, villain)   2 Gate (door)   3 Chest (placeable)
//   props  0 the amulet (tag "Amulet"), 1 the gate key (tag "GateKey")
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include "plotfixture.h"
#include "qdtoolset/plotnodewizard.h"
#include "qdtoolset/scripteditor.h"
#include "testsupport/scriptedprompter.h"

namespace plot_test {

struct Cast {
    TPlotCastMember* m_pGiver = nullptr;
    TPlotCastMember* m_pVillain = nullptr;
    TPlotCastMember* m_pDoor = nullptr;
    TPlotCastMember* m_pChest = nullptr;
};

inline Cast BuildCast(TPlotSummary& r_plot)
{
    Cast l_cast;
    r_plot.Name = English("Lost Amulet");
    r_plot.JournalName = English("Lost Amulet");
    auto l_pGiver = MakeBlueprint<TQDCreatureTemplate>("mara", "Mara");
    l_pGiver->FirstName = English("Mara");
    l_pGiver->FactionID = 2;
    l_cast.m_pGiver = AddMember(r_plot, std::move(l_pGiver), 0);
    auto l_pVillain = MakeBlueprint<TQDCreatureTemplate>("brute", "Brute");
    l_pVillain->FirstName = English("Brute");
    l_pVillain->FactionID = 2;
    l_cast.m_pVillain = AddMember(r_plot, std::move(l_pVillain), 1);
    l_cast.m_pDoor = AddMember(r_plot, MakeBlueprint<TQDDoorTemplate>("gate", "Gate"), 2);
    l_cast.m_pChest = AddMember(r_plot, MakeBlueprint<TQDPlaceableTemplate>("chest", "Chest"), 2);
    r_plot.InsertProp(MakeProp("amulet", "Amulet"), -1);
    r_plot.InsertProp(MakeProp("gatekey", "GateKey"), -1);
    return l_cast;
}

class PlotUiFixture : public PlotFixture {
protected:
    PlotUiFixture() { m_nTalkEntries = 70000; }

    void SetUp() override
    {
        PlotFixture::SetUp();
        m_cast = BuildCast(m_plot);
    }

    // Chooses the member on the Basic page as the author would.
    static void ChooseMember(TdlgPlotNodeWizard& r_wizard, const TPlotCastMember* a_pMember)
    {
        r_wizard.cbCastType->setCurrentIndex(r_wizard.cbCastType->findData(a_pMember->GetKind()));
        QComboBox* l_pCombo = a_pMember->GetKind() == TPlotCastMember::kCreature ? r_wizard.cbCreatures
                              : a_pMember->GetKind() == TPlotCastMember::kDoor   ? r_wizard.cbDoors
                                                                                 : r_wizard.cbPlaceables;
        for (int i = 0; i < l_pCombo->count(); ++i) {
            if (reinterpret_cast<const void*>(static_cast<uintptr_t>(l_pCombo->itemData(i).toULongLong())) ==
                a_pMember) {
                l_pCombo->setCurrentIndex(i);
            }
        }
    }

    // Runs the step once the script editor is the modal window, then closes the editor.
    void WhenScriptEditorShown(std::function<void(TdlgScriptEditor&)> a_step)
    {
        auto* l_pTimer = new QTimer();
        l_pTimer->setInterval(5);
        auto l_pTries = std::make_shared<int>(0);
        QObject::connect(l_pTimer, &QTimer::timeout, [this, l_pTimer, l_pTries, a_step] {
            auto* l_pEditor = dynamic_cast<TdlgScriptEditor*>(QApplication::activeModalWidget());
            if (l_pEditor == nullptr) {
                if (++*l_pTries > 2000) {
                    ADD_FAILURE() << "no script editor was shown";
                    l_pTimer->deleteLater();
                }
                return;
            }
            l_pTimer->stop();
            l_pTimer->deleteLater();
            m_bEditorSeen = true;
            a_step(*l_pEditor);
            if (l_pEditor->isVisible()) {
                l_pEditor->bClose->click();
            }
        });
        l_pTimer->start();
    }

    TPlotSummary m_plot;
    Cast m_cast;
    qdv::test::ScriptedPrompter m_prompter;
    bool m_bEditorSeen = false;
};

}  // namespace plot_test
