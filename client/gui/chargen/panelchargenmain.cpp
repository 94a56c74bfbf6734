/*
 * Runs the main screen of character creation, where the player goes from step to step until the
 * character is saved. The screen creates a creature, hands its id to each step screen and looks it
 * up again whenever it needs it, as it can disappear in between. OpenStep sends a step's result
 * code to OnStepDone, which marks the step done, locks later steps that no longer hold and unlocks
 * the next one. The looks step reports to OnAppearanceDone instead, which goes on to the
 * information step. OnPlay writes the character file and closes the screen, which then deletes
 * itself.
 */
#include "clientchargen/panelchargenmain.h"

#include "clientapp/qdclientapp.h"
#include "clientchargen/panelchargenabilities.h"
#include "clientchargen/panelchargenalignment.h"
#include "clientchargen/panelchargenappearance.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientchargen/panelchargeninfo.h"
#include "clientchargen/panelchargenpackage.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargensteps.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientgui/panelcharactersheet.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/gob.h"

namespace panelchargenmain_cpp {

constexpr uint8_t kCreatureType = 5;
// The class whose alignment is fixed.
constexpr uint8_t kFixedAlignmentClass = 6;
// Used for both alignment axes by ApplyClassAlignment.
constexpr uint8_t kFixedAlignment = 85;
// The error panel's text when the character file could not be written.
constexpr uint32_t kStrRefWriteFailed = 10196;

CQDClientApp* App()
{
    return GetQDClientApp();
}

}  // namespace panelchargenmain_cpp

CPanelCharGenMain::CPanelCharGenMain(int32_t a_bDungeonMaster) : m_bDungeonMaster(a_bDungeonMaster != 0 ? 1 : 0)
{
    SetLayoutName("CG_MAIN");
    // The screen goes away as it closes, so whoever opened it must not delete it or use it after
    // that.
    SetDeleteOnClose();
}

CPanelCharGenMain::~CPanelCharGenMain()
{
    CQDClientApp* l_pApp = panelchargenmain_cpp::App();
    // Another creation screen may have registered itself since, and its entry must stay.
    if (l_pApp != nullptr && l_pApp->GetCharGenPanel() == this) {
        l_pApp->SetCharGenPanel(nullptr);
    }
    // A bare pointer to the sheet that m_pSheet owns, so it is cleared before the sheet is
    // destroyed.
    m_pEmbedded = nullptr;
    m_pSheet.reset();
    if (m_pAppearance != nullptr) {
        // The looks screen points back at this one. The link is cut here, while DeleteOpenSteps
        // below deletes the screen itself if it is still open.
        m_pAppearance->m_pMain = nullptr;
        m_pAppearance = nullptr;
    }
    // The steps were opened with the character's id, so they go before the character does.
    DeleteOpenSteps();
    DeleteCharacter();
}

// Remembers an open panel together with a pointer to its life object, which reads null once the
// panel is gone. The plain panel pointer may be used only while that one is not null.
void CPanelCharGenMain::TrackStep(CPanel* a_pStep)
{
    // Screens that are gone leave the list first.
    std::erase_if(m_openSteps, [](const auto& r_step) { return r_step.second.Get() == nullptr; });
    m_openSteps.emplace_back(a_pStep, SafePointer<CGuiObjectLife>(&a_pStep->m_life));
}

void CPanelCharGenMain::DeleteOpenSteps()
{
    std::vector<std::pair<CPanel*, SafePointer<CGuiObjectLife>>> l_steps;
    // The list is moved out first, so that nothing a closing step does to m_openSteps can disturb
    // the loop. The life pointer is checked at each turn, because deleting one step may already
    // have taken another with it.
    l_steps.swap(m_openSteps);
    for (auto& r_step : l_steps) {
        if (r_step.second.Get() == nullptr) {
            continue;
        }
        // Its close must not reach this screen, which is going.
        r_step.first->SetDoneCallback(nullptr, nullptr);
        delete r_step.first;
    }
}

// ---- The character being built ----

bool CPanelCharGenMain::BuildCharacter()
{
    CQDClientApp* l_pApp = panelchargenmain_cpp::App();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    if (l_pArray == nullptr) {
        return false;
    }
    // The creature belongs to this function until the object array accepts it, so each failure
    // before that deletes it. Afterwards it is reached through its id.
    auto* l_pCreature = new CQDCCreature(kNoObject);
    if (l_pCreature->GetStats() == nullptr) {
        delete l_pCreature;
        return false;
    }
    // A game master's character: every skill usable, as the vault it goes to expects.
    l_pCreature->GetStats()->m_bAllSkillsUsable = m_bDungeonMaster;
    uint32_t l_oidCreature = kNoObject;
    // The array hands out the id, so the creature can be told its id only after this call.
    if (l_pArray->AddGameObject(l_oidCreature, l_pCreature, 1) != CQDGameObjectArray::RESULT_OK) {
        delete l_pCreature;
        return false;
    }
    l_pCreature->SetId(l_oidCreature);
    m_oidCreature = l_oidCreature;
    if (l_pApp->GetAIList() != nullptr) {
        l_pApp->GetAIList()->AddObject(l_pCreature);
    }
    // The portrait is kept both on the creature and in its statistics, and the two are set
    // together.
    l_pCreature->SetPortraitResRef(CResRef(kPlaceholderPortrait));
    l_pCreature->GetStats()->m_cPortrait = CResRef(kPlaceholderPortrait);
    l_pCreature->GetStats()->UpdateSkillTotals();
    return true;
}

// Removes the creature from the object array and then deletes it. It can be called without a
// character, and it forgets the id even when no creature was found under it.
void CPanelCharGenMain::DeleteCharacter()
{
    if (m_oidCreature == kNoObject) {
        return;
    }
    CQDClientApp* l_pApp = panelchargenmain_cpp::App();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    // Only a creature is ours to delete: anything else under the id belongs to someone else.
    if (l_pArray != nullptr && l_pArray->GetGameObject(m_oidCreature, l_pObject) == CQDGameObjectArray::RESULT_OK &&
        l_pObject != nullptr && l_pObject->m_nObjectType == panelchargenmain_cpp::kCreatureType) {
        // Taken out of the array before the delete, so that the array never holds a pointer to a
        // deleted object.
        l_pArray->Delete(m_oidCreature, l_pObject);
        delete l_pObject;
    }
    m_oidCreature = kNoObject;
}

uint32_t CPanelCharGenMain::CharacterId()
{
    // Starting the module tears down the game's objects, and the character with them, while the
    // wait screen still stands over this screen: the player has chosen nothing yet, so a new one
    // takes its place.
    if (m_oidCreature != kNoObject && GetCharacter() == nullptr) {
        // Cleared before building, so a failed build returns kNoObject and not the id of the lost
        // creature.
        m_oidCreature = kNoObject;
        if (BuildCharacter()) {
            Refresh();
        }
    }
    return m_oidCreature;
}

// Looks the creature up afresh each time and gives null once it is gone. Callers must check and
// should not keep the pointer.
CQDCCreature* CPanelCharGenMain::GetCharacter() const
{
    return CQDCCreature::GetClientCreatureById(m_oidCreature);
}

CQDCCreatureStats* CPanelCharGenMain::GetCharacterStats() const
{
    CQDCCreature* l_pCreature = GetCharacter();
    return l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
}

// ---- Opening ----

void CPanelCharGenMain::OnModelLoaded()
{
    // Comes before the sheet is set up, since the sheet is given the new id below. A failure is
    // only noted here: OnOpened and Update close the screen later.
    if (!BuildCharacter()) {
        m_bBuildFailed = 1;
    }
    m_title.BindByTag(this, "TitleLabel");
    struct Binding {
        CCharGenButton* m_pButton;
        const char* m_pTag;
        void (CPanelCharGenMain::*m_pHandler)();
    };
    const Binding l_bindings[] = {
        {&m_alignButton, "AlignButton", &CPanelCharGenMain::OnAlign},
        {&m_abilitiesButton, "AbilitiesButton", &CPanelCharGenMain::OnAbilities},
        {&m_classButton, "ClassButton", &CPanelCharGenMain::OnClass},
        {&m_customizeButton, "CustomizeButton", &CPanelCharGenMain::OnCustomize},
        {&m_playButton, "PlayButton", &CPanelCharGenMain::OnPlay},
        {&m_packagesButton, "PackagesButton", &CPanelCharGenMain::OnPackages},
        {&m_portraitButton, "PortraitButton", &CPanelCharGenMain::OnPortrait},
        {&m_raceButton, "RaceButton", &CPanelCharGenMain::OnRace},
        {&m_genderButton, "GenderButton", &CPanelCharGenMain::OnGender},
        {&m_cancelButton, "CancelButton", &CPanelCharGenMain::OnBack},
        {&m_resetButton, "ResetButton", &CPanelCharGenMain::OnReset},
    };
    for (const Binding& r_binding : l_bindings) {
        r_binding.m_pButton->BindByTag(this, r_binding.m_pTag);
        r_binding.m_pButton->SetClickCallback(this, r_binding.m_pHandler);
    }
    // Locks everything but gender, cancel and reset. The other steps are unlocked one after
    // another by OnStepDone.
    for (CCharGenButton* l_pButton : {&m_alignButton, &m_abilitiesButton, &m_classButton, &m_playButton,
                                      &m_packagesButton, &m_portraitButton, &m_raceButton, &m_customizeButton}) {
        l_pButton->SetAvailable(0);
    }
    m_pSheet = std::make_unique<CPanelCharacterSheet>(0);
    // The screen's own plate covers the whole screen: the sheet stays in front of it when a step
    // screen or the wait screen leaves and the screen comes to the front again.
    m_pEmbedded = m_pSheet.get();
    m_nSections = 0;
    m_pSheet->SetSections(m_nSections);
    m_pSheet->SetObjectId(m_oidCreature);
    m_pSheet->ShowPage(0);
    m_pSheet->SetHeight(kSheetHeight);
    // Gender is the first step, and nothing is highlighted yet.
    SetEncouragedStep(&m_genderButton);
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation("fog", 1.0f, 0, 0.0f);
    }
}

void CPanelCharGenMain::OnOpened()
{
    if (m_pSheet != nullptr && !m_pSheet->IsOpen()) {
        m_pSheet->Open();
        // The sheet sits where the screen's model marks its place.
        Vector l_vAt{0.0f, 0.0f, 0.0f};
        Quaternion l_orientation;
        // If the model has no such part, the sheet stays where it opened.
        if (m_pModel != nullptr && m_pModel->GetPartWorldTransform("CharacterSheet", &l_vAt, &l_orientation) != 0) {
            m_pSheet->MoveTo(l_vAt.x, l_vAt.y);
        }
        m_pSheet->SetHeight(kSheetHeight);
    }
    if (m_bBuildFailed != 0) {
        // The opener is still opening the screen: it closes at the next update, once that is done.
        StartUpdates();
    }
}

// Needed only for the failed build and runs once. After CloseAndDelete the screen may be gone, so
// just a constant is returned.
int32_t CPanelCharGenMain::Update(float /*a_fSeconds*/)
{
    if (m_bBuildFailed != 0) {
        // Deletes the screen: the update pass does not touch it again.
        CloseAndDelete(0);
    }
    return kUpdateStop;
}

void CPanelCharGenMain::Reposition()
{
    // Kept at the centre of the screen, as centred panels are.
    CGuiMan* l_pGui = GetGuiMan();
    // Without the GUI manager a screen of 800 by 600 is assumed, which puts the centre at 400,
    // 300.
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    const int32_t l_nHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
    SetScreenPosition(l_nWidth / 2, l_nHeight / 2);
}

// Only a constant may follow OnBack, as the screen can be deleted by then.
int CPanelCharGenMain::OnEscape()
{
    OnBack();
    return 1;
}

void CPanelCharGenMain::OnBack()
{
    CloseAndDelete(kResultBack);
}

void CPanelCharGenMain::CloseAndDelete(uint32_t a_nResult)
{
    // Closing deletes the panel (it deletes itself on close): nothing of it is touched afterwards.
    if (IsOpen()) {
        CloseOnTop(a_nResult);
        return;
    }
    // A screen that is not open has no close to report the result, so the callback is called
    // directly.
    m_done(a_nResult);
}

// ---- Steps ----

void CPanelCharGenMain::Refresh()
{
    // The id is passed again each time, because OnReset and CharacterId can replace the creature,
    // and the sheet would go on showing the old one.
    if (m_pSheet != nullptr) {
        m_pSheet->SetSections(m_nSections);
        m_pSheet->SetObjectId(m_oidCreature);
    }
}

// Takes back what a package decided when an earlier step changes. It does nothing while the
// package step is locked, as no package can have been chosen then. OnStepDone therefore has to
// call it before it disables m_packagesButton; the other way round the old choices would stay.
void CPanelCharGenMain::ClearPackageChoices()
{
    if (m_packagesButton.IsEnabled() == 0) {
        return;
    }
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    // What a package decides: skills, feats, spells, domains and school.
    l_pCreature->GetStats()->ClearPackageChoices();
}

// Copies the looks from the creature's appearance to its statistics just before saving. The caller
// must have checked that the statistics exist. Gender is tested on its own, so it is copied even
// when no appearance was set.
void CPanelCharGenMain::CopyLooks(CQDCCreature& r_creature)
{
    const CQDCAppearanceData& r_looks = r_creature.m_appearance;
    CQDCCreatureStatsFull& r_stats = *r_creature.GetStats();
    // An appearance the looks step never touched keeps the statistics' own values.
    if (r_looks.m_nGender <= 1) {
        r_stats.m_nGender = r_looks.m_nGender;
    }
    if (r_looks.m_nAppearanceType == CQDCAppearanceData::kNoAppearance) {
        return;
    }
    r_stats.m_nAppearanceType = r_looks.m_nAppearanceType;
    r_stats.m_nPhenotype = r_looks.m_nPhenotype;
    r_stats.m_nHead = r_looks.m_nHead;
    r_stats.m_nTail = r_looks.m_nTail;
    r_stats.m_nWings = r_looks.m_nWings;
    r_stats.m_nSkinColor = r_looks.m_nSkinColor;
    r_stats.m_nHairColor = r_looks.m_nHairColor;
    r_stats.m_nTattooColor1 = r_looks.m_nTattooColor1;
    r_stats.m_nTattooColor2 = r_looks.m_nTattooColor2;
}

void CPanelCharGenMain::Disable(CCharGenButton& r_button)
{
    r_button.SetAvailable(0);
}

// Unlocks the next step and offers it the highlight, which SetEncouragedStep may leave where it
// is.
void CPanelCharGenMain::AdvanceTo(CCharGenButton& r_button)
{
    r_button.SetStepEnabled(1);
    SetEncouragedStep(&r_button);
}

// The highlight stays on a step that is enabled and not yet done. If class is highlighted and the
// player repeats gender, race is unlocked but class keeps the highlight. A finished step must
// therefore be marked done, or a dropped one disabled, before the next step is passed in.
void CPanelCharGenMain::SetEncouragedStep(CCharGenButton* a_pButton)
{
    if (m_pEncouraged != nullptr && m_pEncouraged->IsEnabled() != 0 && m_pEncouraged->IsDone() == 0) {
        return;
    }
    if (m_pEncouraged != nullptr) {
        m_pEncouraged->SetEncouraged(0);
    }
    m_pEncouraged = a_pButton;
    if (a_pButton != nullptr) {
        a_pButton->SetEncouraged(1);
    }
}

void CPanelCharGenMain::OnStepDone(uint32_t a_nResult)
{
    // At shutdown no screen, button or character is touched any more.
    if (a_nResult == kResultShutdown) {
        return;
    }
    // A character being customized goes through looks and information only. Finished information
    // saves it at once, a portrait result leads to the looks, and going back closes the whole
    // screen. Other results are handled as for a new character.
    if (m_nMode == kModeCustomize) {
        switch (a_nResult) {
        case kResultBack:
            CloseAndDelete(kResultBack);
            return;
        case kResultInformation:
            OnPlay();
            return;
        case kResultPortrait:
            OnCustomize();
            return;
        default:
            break;
        }
    }
    // The step screen that finished is done: the highlight leaves it whatever comes next.
    auto l_finish = [this](CCharGenButton& r_button) {
        // m_pEncouraged keeps pointing at the finished button; being done, it lets
        // SetEncouragedStep move on.
        if (m_pEncouraged == &r_button) {
            r_button.SetEncouraged(0);
        }
        r_button.SetDone(1);
    };
    switch (a_nResult) {
    case kResultGenderChanged:
        // A portrait chosen for the other gender has to be chosen again, so that step opens at
        // once. The handling of the gender step then goes on as usual.
        if (m_portraitButton.IsDone() != 0) {
            OnPortrait();
        }
        [[fallthrough]];
    case kResultGenderSame:
        Refresh();
        l_finish(m_genderButton);
        AdvanceTo(m_raceButton);
        return;
    case kResultRace:
        // Race, class, alignment and abilities follow one pattern: clear the package choices, show
        // the new section, mark the step done, lock the steps that depend on it and unlock the
        // next. Repeating alignment after a package was chosen locks abilities, packages,
        // customize and play, and then opens abilities again.
        ClearPackageChoices();
        m_nSections |= kSectionRace;
        Refresh();
        l_finish(m_raceButton);
        for (CCharGenButton* l_pButton : {&m_classButton, &m_alignButton, &m_abilitiesButton, &m_packagesButton,
                                          &m_customizeButton, &m_playButton}) {
            Disable(*l_pButton);
        }
        AdvanceTo(m_portraitButton);
        return;
    case kResultPortrait: {
        Refresh();
        l_finish(m_portraitButton);
        CQDClientApp* l_pApp = panelchargenmain_cpp::App();
        const bool l_bGameMaster = l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
        // A game master's character needs no class, alignment, abilities or package and goes
        // straight to customizing.
        AdvanceTo(l_bGameMaster ? m_customizeButton : m_classButton);
        return;
    }
    case kResultClass:
        ClearPackageChoices();
        m_nSections |= kSectionClass;
        Refresh();
        l_finish(m_classButton);
        for (CCharGenButton* l_pButton : {&m_alignButton, &m_abilitiesButton, &m_packagesButton, &m_customizeButton,
                                          &m_playButton}) {
            Disable(*l_pButton);
        }
        // Decides the next step itself, because one class leaves no alignment to choose.
        ApplyClassAlignment();
        return;
    case kResultAlignment:
        ClearPackageChoices();
        m_nSections |= kSectionAlignment;
        Refresh();
        l_finish(m_alignButton);
        for (CCharGenButton* l_pButton : {&m_abilitiesButton, &m_packagesButton, &m_customizeButton, &m_playButton}) {
            Disable(*l_pButton);
        }
        AdvanceTo(m_abilitiesButton);
        return;
    case kResultAbilities:
        ClearPackageChoices();
        m_nSections |= kSectionAbilities;
        Refresh();
        l_finish(m_abilitiesButton);
        for (CCharGenButton* l_pButton : {&m_packagesButton, &m_customizeButton, &m_playButton}) {
            Disable(*l_pButton);
        }
        AdvanceTo(m_packagesButton);
        return;
    case kResultPackage:
    case kResultPackageByHand:
        // Both ways of completing a package count the same here.
        Refresh();
        l_finish(m_packagesButton);
        AdvanceTo(m_customizeButton);
        return;
    // ---- the package configured by hand ----
    case kResultConfigurePackage:
        Refresh();
        // The familiar or companion screen ends the hand-configured chain with the same code as
        // the package screen's hand-over: only the package screen's opens the skill screen.
        if (dynamic_cast<CPanelCharGenFamiliar*>(GuiEventSource()) == nullptr) {
            OnConfigurePackage();
        }
        return;
    // ---- end the package configured by hand ----
    case kResultPackageCancelled:
        Refresh();
        // The package step stays open but is no longer done, and customizing is locked until a
        // package is completed.
        m_packagesButton.SetDone(0);
        Disable(m_customizeButton);
        return;
    case kResultInformation:
        m_nSections |= kSectionNames;
        Refresh();
        l_finish(m_customizeButton);
        AdvanceTo(m_playButton);
        return;
    default:
        // Covers steps that were left without a result of their own: the sheet is brought up to
        // date and the buttons stay as they are.
        Refresh();
        return;
    }
}

void CPanelCharGenMain::ApplyClassAlignment()
{
    CQDCCreatureStats* l_pStats = GetCharacterStats();
    // Without statistics the class reads as 255, which never equals the fixed class. The branch
    // below can therefore use l_pStats without a check.
    const uint8_t l_nClass = l_pStats != nullptr ? l_pStats->GetClass(l_pStats->m_nLevelUpClass) : 255;
    if (l_nClass == panelchargenmain_cpp::kFixedAlignmentClass) {
        l_pStats->m_nGoodEvil = panelchargenmain_cpp::kFixedAlignment;
        l_pStats->m_nLawfulChaotic = panelchargenmain_cpp::kFixedAlignment;
        // The alignment step counts as done without having been opened, and abilities is unlocked
        // directly.
        m_alignButton.SetStepEnabled(1);
        m_abilitiesButton.SetStepEnabled(1);
        m_alignButton.SetEncouraged(0);
        m_alignButton.SetDone(1);
        SetEncouragedStep(&m_abilitiesButton);
        Refresh();
        return;
    }
    AdvanceTo(m_alignButton);
}

// The links between the two screens are cut first, as the looks screen is closing. With
// m_pAppearance null, OnCustomize can open a new one later.
void CPanelCharGenMain::OnAppearanceDone(uint32_t a_nResult)
{
    CPanelCharGenAppearance* l_pAppearance = m_pAppearance;
    m_pAppearance = nullptr;
    if (l_pAppearance != nullptr) {
        l_pAppearance->m_pMain = nullptr;
    }
    if (a_nResult != kResultAppearance) {
        // Leaving the looks ends everything for a character being customized, since that mode
        // starts with them. For a new character the result is handled like any other step's.
        if (m_nMode == kModeCustomize) {
            CloseAndDelete(kResultBack);
        } else {
            OnStepDone(a_nResult);
        }
        return;
    }
    // The clothing is kept only for a new character, because SaveNewCharacter takes it and
    // UpdateCharacterFile does not.
    if (m_nMode != kModeCustomize && l_pAppearance != nullptr) {
        m_cClothing = l_pAppearance->GetClothing();
    }
    OpenStep(new CPanelCharGenInfo(CharacterId()));
}

// Starts over with a new creature: every step but gender is locked, and the old character is
// deleted before the next is built.
void CPanelCharGenMain::OnReset()
{
    for (CCharGenButton* l_pButton : {&m_alignButton, &m_abilitiesButton, &m_classButton, &m_customizeButton,
                                      &m_playButton, &m_packagesButton, &m_portraitButton, &m_raceButton}) {
        Disable(*l_pButton);
    }
    m_genderButton.SetStepEnabled(1);
    m_genderButton.SetDone(0);
    DeleteCharacter();
    BuildCharacter();
    m_nSections = 0;
    // Must follow the build, so that the sheet gets the new creature's id and the emptied
    // sections.
    Refresh();
    // The highlight is dropped by hand so that gender gets it whatever step held it before.
    if (m_pEncouraged != nullptr) {
        m_pEncouraged->SetEncouraged(0);
        m_pEncouraged = nullptr;
    }
    SetEncouragedStep(&m_genderButton);
}

void CPanelCharGenMain::OnPlay()
{
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        // Nothing was written: the character selection must not take a stale entry for the new
        // character.
        CloseAndDelete(kResultBack);
        return;
    }
    // ---- the final looks ----
    CopyLooks(*l_pCreature);
    // ---- end the final looks ----
    int l_bWritten = 0;
    // A customized character goes back to the file of the entry selected in the character list. If
    // no entry can be found, l_bWritten stays 0 and the player gets the same message as for a
    // failed write.
    if (m_nMode == kModeCustomize) {
        CQDClientApp* l_pApp = panelchargenmain_cpp::App();
        CPanelPlayModule* l_pSelection = l_pApp != nullptr ? l_pApp->GetPlayModulePanel() : nullptr;
        CharacterListEntry* l_pEntry = l_pSelection != nullptr ? l_pSelection->GetSelectedEntry() : nullptr;
        if (l_pEntry != nullptr) {
            l_bWritten = l_pCreature->UpdateCharacterFile(l_pEntry->m_cFileName);
        }
    } else {
        l_bWritten = l_pCreature->SaveNewCharacter(m_cClothing);
    }
    if (l_bWritten == 0) {
        // The player keeps the character and may try again.
        ++m_nWriteFailures;
        auto* l_pError = new CPanelOk(panelchargenmain_cpp::kStrRefWriteFailed);
        l_pError->m_pOwner = this;
        // Tracked like a step, so that a message still open is deleted together with this screen.
        TrackStep(l_pError);
        l_pError->OpenOnTop();
        return;
    }
    CloseAndDelete(kResultPlayed);
}

void CPanelCharGenMain::RefreshFromCreature()
{
    ++m_nRefreshes;
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    // The cast limits the assignment to the base part of the statistics. Members that
    // CQDCCreatureStatsFull adds keep their values.
    static_cast<CQDCCreatureStats&>(*l_pCreature->GetStats()) = m_stats;
    // The copied statistics bring their own portrait, so the creature's is set to match before the
    // portrait step opens.
    l_pCreature->SetPortraitResRef(m_stats.m_cPortrait);
    Refresh();
    OnPortrait();
}

// ---- Step buttons ----

void CPanelCharGenMain::OpenStep(CPanelTop* a_pStep)
{
    // Owner, callback and tracking are all set before the panel opens, so even a step that closes
    // at once reports to OnStepDone.
    a_pStep->m_pOwner = this;
    a_pStep->SetDoneCallback(this, &CPanelCharGenMain::OnStepDone);
    TrackStep(a_pStep);
    a_pStep->OpenOnTop();
}

// CharacterId is used rather than m_oidCreature, here and in the other step buttons, so that a
// creature lost in the meantime is replaced before the step gets its id.
void CPanelCharGenMain::OnGender()
{
    OpenStep(new CPanelCharGenGender(CharacterId()));
}

void CPanelCharGenMain::OnRace()
{
    OpenStep(new CPanelCharGenRace(CharacterId()));
}

void CPanelCharGenMain::OnPortrait()
{
    OpenStep(new CPanelCharGenPortrait(CharacterId()));
}

void CPanelCharGenMain::OnClass()
{
    OpenStep(new CPanelCharGenClass(CharacterId(), 0));
}

void CPanelCharGenMain::OnAlign()
{
    OpenStep(new CPanelCharGenAlignment(CharacterId()));
}

void CPanelCharGenMain::OnAbilities()
{
    OpenStep(new CPanelCharGenAbilities(CharacterId()));
}

void CPanelCharGenMain::OnPackages()
{
    OpenStep(new CPanelCharGenPackage(CharacterId()));
}

// ---- the package configured by hand ----
void CPanelCharGenMain::OnConfigurePackage()
{
    // Nothing to configure for a character that is gone: a closing chain screen reports 0 then.
    if (GetCharacter() == nullptr) {
        return;
    }
    // The check above uses GetCharacter on purpose: CharacterId would build an empty replacement
    // and open the skill screen for it.
    OpenStep(new CPanelCharGenSkills(CharacterId(), 0));
}
// ---- end the package configured by hand ----

void CPanelCharGenMain::OnCustomize()
{
    // Only one looks screen may be open, as m_pAppearance can point at just one. OpenStep is not
    // used here because the result has to go to OnAppearanceDone.
    if (m_pAppearance != nullptr) {
        return;
    }
    auto* l_pAppearance = new CPanelCharGenAppearance(CharacterId(), m_nMode);
    l_pAppearance->m_pMain = this;
    m_pAppearance = l_pAppearance;
    l_pAppearance->m_pOwner = this;
    l_pAppearance->SetDoneCallback(this, &CPanelCharGenMain::OnAppearanceDone);
    TrackStep(l_pAppearance);
    l_pAppearance->OpenOnTop();
}
