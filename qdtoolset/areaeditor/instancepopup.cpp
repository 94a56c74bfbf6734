// The area view's context menu: which entries a right click shows for what lies under the mouse
// and what is selected, and the actions on the selection (delete, spawn points, waypoint sets and
// new route waypoints, door turns, animation previews and stored states, sound switches, outline
// redraws, tile properties, popup texts, location, variables, inventory and conversation), the
// re-seating of every instance on the ground and the area's rotation.
#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/addpopuptext.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/locationdialog.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tiledialog.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/twoda.h"

namespace instancepopup_cpp {

// The prompt of actWaypointCreateSetExecute takes its title from the same talk table string as the
// menu entry that opens it: 63782 is also row 16 of kCaptions, the row of "actWaypointCreateSet".
constexpr int32_t kStrRefSetCaption = 63782;
constexpr int32_t kStrRefSetPrompt = 9090;
constexpr int32_t kStrRefInventoryWarning = 67646;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int kRedrawHint = 2;
// Tags and resource names as the game files hold them.
constexpr size_t kMaxTag = 32;
constexpr size_t kMaxResRef = 16;
// Half the length of the vertical probe in ReseatInstances. An instance at height 3 is tested from
// 503 down to -497, so ground above it is found as well as ground below.
constexpr float kReseatReach = 500.0f;
// A kind that InstanceOfModel can report for the picked model. PreparePopupMenu stops at it after
// the pick, so the start location can be clicked but gets no menu.
constexpr int kKindStartLocation = 14;

// The menu's entries in the order they are reset, with their captions.
struct Entry {
    // Object name of the action. It is the key for PopupAction, for kTags and for the choice of
    // handler in BuildPopupEntries, so a renamed entry must be renamed in all of these.
    const char* m_pName;
    // First caption of the action, set before LocalizeAction runs over the talk table rows. The
    // '&' marks the keyboard mnemonic.
    const char* m_pCaption;
};
// BuildPopupEntries appends in this order, so it is also the order on screen. A new name needs its
// own branch there: without one an empty std::function is connected, and choosing the entry would
// throw std::bad_function_call.
constexpr Entry kEntries[] = {{"actInstanceProperties", "P&roperties"},
                              {"actWaypointCreateSet", "Create Set"},
                              {"actPolygonRedraw", "Redraw Polygon"},
                              {"actEncounterAddSpawnPoint", "Add Spawn Point"},
                              {"actDoorReverse", "Reverse Door"},
                              {"actInstanceDelete", "Delete"},
                              {"pmiAnimate", "Animate"},
                              {"pmiAnimatePlaceable", "Animate"},
                              {"actSoundTurnOff", "Mute"},
                              {"actSoundTurnOn", "Turn On"},
                              {"actNewTemplateFromInstance", "Add to Palette"},
                              {"actTileProperties", "Tile Properties"},
                              {"actCreatureAddWaypoint", "Add Waypoint"},
                              {"actAddPopupText", "Add Popup Text"},
                              {"actWizardStoreSetup", "Setup Store"},
                              {"actWizardCreatureLevelup", "Levelup Wizard"},
                              {"actInventoryEdit", "Edit Inventory"},
                              {"actLocationAdjust", "Adjust Location"},
                              {"actVariables", "Variables"},
                              {"actConversationEdit", "Edit Conversation"}};

// The animation actions: name, caption, animation, flags, stored state (-1: none).
struct AnimationEntry {
    const char* m_pName;
    const char* m_pCaption;
    // Name handed to PlayAnimation. For placeables it is also the name looked up in the model to
    // decide whether the entry is offered.
    const char* m_pAnimation;
    int m_nFlags;
    // Value written to the instance's AnimationState. With -1 the animation is a mere preview:
    // AnimateSelection returns before it stores anything or marks the area as modified.
    int m_nState;
};
// Movements carry -1 and only the resting poses carry a state, so a saved door is closed (0),
// opened forward (1) or opened backward (2), and not halfway through a movement.
constexpr AnimationEntry kDoorAnimations[] = {{"actAnimateStop", "Stop Animation", "null", 1, -1},
                                         {"actAnimateOpening1", "Opening Forward", "opening1", 0, -1},
                                         {"actAnimateOpening2", "Opening Backward", "opening2", 0, -1},
                                         {"actAnimateClosing1", "Closing from Front", "closing1", 0, -1},
                                         {"actAnimateClosing2", "Closing from Back", "closing2", 0, -1},
                                         {"actAnimateClosed", "Closed", "closed", 0, 0},
                                         {"actAnimateOpened1", "Opened Forward", "opened1", 0, 1},
                                         {"actAnimateOpened2", "Opened Backward", "opened2", 0, 2}};
// Here each entry has a state, which SetupPlaceableAnimationEntries compares with the stored one
// to tick the matching entry. The name "dead" also triggers a preparing step in AnimateSelection.
constexpr AnimationEntry kPlaceableAnimations[] = {{"actAnimatePlaceableDefault", "Default", "default", 0, 0},
                                              {"actAnimatePlaceableOpen", "Open", "open", 0, 1},
                                              {"actAnimatePlaceableClosed", "Closed", "close", 0, 2},
                                              {"actAnimatePlaceableDestroyed", "Destroyed", "dead", 0, 3},
                                              {"actAnimatePlaceableActivate", "Activated", "on", 0, 4},
                                              {"actAnimatePlaceableDeactivated", "Deactivated", "off", 0, 5}};

// The view's captions and hints by control Tag: 2-13 and 46 the camera pane's buttons, 14-45 the
// context menu's entries.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},        {-1, -1, -1},        {-1, 63780, 63780},  {-1, 63779, 63779}, {-1, 63769, 63769},
    {-1, 63770, 63770},  {-1, 63771, 63771},  {-1, 63772, 63772},  {-1, 63773, 63773}, {-1, 63774, 63774},
    {-1, 63775, 63775},  {-1, 63776, 63776},  {-1, 63777, 63777},  {-1, 63778, 63778}, {7095, -1, -1},
    {63781, -1, -1},     {63782, -1, -1},     {63783, -1, -1},     {63784, -1, -1},    {63785, -1, -1},
    {63786, -1, -1},     {63787, -1, -1},     {63788, -1, -1},     {63789, -1, -1},    {63790, -1, -1},
    {63791, -1, -1},     {63792, -1, -1},     {63793, -1, -1},     {63794, -1, -1},    {63795, -1, -1},
    {63796, -1, -1},     {63797, -1, -1},     {63798, -1, -1},     {63799, -1, -1},    {63800, -1, -1},
    {63801, -1, -1},     {69, -1, -1},        {7909, -1, -1},      {67735, -1, -1},    {2383, -1, -1},
    {2387, -1, -1},      {40548, -1, -1},     {6672, 7202, 7203},  {83298, -1, -1},    {7922, -1, -1},
    {7382, -1, -1},      {-1, 110727, 110727}};
// Ties an action or a camera button to its row in kCaptions.
struct Tagged {
    const char* m_pName;
    int m_nTag;
};
// The tag is the row index: "actDoorReverse" has 19, and row 19 holds string 63785. Tags are not
// unique, since both Animate submenus share 20 and both Closed entries share 24, so a tag can't be
// used to find an action. Inserting a row in kCaptions shifts all the tags behind it.
constexpr Tagged kTags[] = {
    {"bZoomIn", 2}, {"bZoomOut", 3}, {"bPanLeft", 4}, {"bPanRight", 5}, {"bPanForward", 6}, {"bPanBackwards", 7},
    {"bRotateCounterClockwise", 8}, {"bRotateClockwise", 9}, {"bPitchUp", 10}, {"bPitchDown", 11},
    {"bGobRotateCounter", 12}, {"bGobRotateClockwise", 13}, {"actInstanceProperties", 14},
    {"actNewTemplateFromInstance", 15}, {"actWaypointCreateSet", 16}, {"actPolygonRedraw", 17},
    {"actEncounterAddSpawnPoint", 18}, {"actDoorReverse", 19}, {"pmiAnimate", 20}, {"pmiAnimatePlaceable", 20},
    {"actAnimateStop", 21}, {"actAnimateOpened1", 22}, {"actAnimateOpened2", 23}, {"actAnimateClosed", 24},
    {"actAnimatePlaceableClosed", 24}, {"actAnimateOpening1", 25}, {"actAnimateOpening2", 26},
    {"actAnimateClosing1", 27}, {"actAnimateClosing2", 28}, {"actAnimatePlaceableDefault", 29},
    {"actAnimatePlaceableOpen", 30}, {"actAnimatePlaceableDestroyed", 31}, {"actAnimatePlaceableActivate", 32},
    {"actAnimatePlaceableDeactivated", 33}, {"actSoundTurnOff", 34}, {"actSoundTurnOn", 35},
    {"actInstanceDelete", 36}, {"actTileProperties", 37}, {"actCreatureAddWaypoint", 38}, {"actAddPopupText", 39},
    {"actWizardStoreSetup", 40}, {"actWizardCreatureLevelup", 41}, {"actInventoryEdit", 42},
    {"actLocationAdjust", 43}, {"actVariables", 44}, {"actConversationEdit", 45}, {"bGobRotateRandom", 46}};

// Finds the instance by address, not by tag, because several instances may carry the same tag. The
// position identifies the instance to the inventory tree; -1 means that the list does not hold it.
template <typename T>
int32_t IndexIn(const std::vector<std::unique_ptr<T>>& a_list, const TQDBase* a_pInstance)
{
    for (size_t i = 0; i < a_list.size(); ++i) {
        if (a_list[i].get() == a_pInstance) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// A tag as the game stores it: printable characters, at most a_nMax of them.
std::string ValidTag(const std::string& a_sText, size_t a_nMax)
{
    // Characters outside 32 to 126 are dropped, not replaced, and do not count towards the limit:
    // "A", a tab and "B" give "AB". Spaces stay. The result may be empty.
    std::string l_sTag;
    for (const char c : a_sText) {
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127 && l_sTag.size() < a_nMax) {
            l_sTag += c;
        }
    }
    return l_sTag;
}

// A plain resource name: lower case letters, digits and '_', at most 16.
std::string ValidResRef(const std::string& a_sText)
{
    // Other characters are left out and the rest closes up: "Old Sign-1" becomes "oldsign1". A
    // text without a usable character gives an empty name, which callers have to test for.
    std::string l_sName;
    for (const char c : a_sText) {
        // std::isalnum and std::tolower are undefined for negative values other than EOF, and a
        // plain char above 127 may be negative, hence the cast.
        const auto u = static_cast<unsigned char>(c);
        if ((std::isalnum(u) != 0 || c == '_') && l_sName.size() < kMaxResRef) {
            l_sName += static_cast<char>(std::tolower(u));
        }
    }
    return l_sName;
}

// Gives the part that the tags of a creature's route waypoints share: tag "Guard" gives
// "WP_Guard_". An instance that is no TQDObject counts as having an empty tag and gives "WP__".
std::string RoutePrefix(const TQDBase* a_pCreature)
{
    const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pCreature);
    std::string l_sTag = l_pObject != nullptr ? std::string(l_pObject->Tag.CStr()) : std::string();
    l_sTag.resize(std::min(l_sTag.size(), kMaxTag));
    // Large enough for the longest case: "WP_", 32 characters of tag, "_" and the closing zero
    // make 37 of the 40 bytes.
    char l_aPrefix[kMaxTag + 8];
    std::snprintf(l_aPrefix, sizeof(l_aPrefix), "WP_%s_", l_sTag.c_str());
    return l_aPrefix;
}

// Whether the model, or a model it inherits from, has the animation (names without regard to
// case): the engine gives a length only for an animation it finds.
bool ModelHasAnimation(CLumObject* a_pModel, const char* a_pName)
{
    // A missing model has no animations. In SetupPlaceableAnimationEntries one placeable without a
    // model therefore removes all the animation entries for the whole selection.
    if (a_pModel == nullptr) {
        return false;
    }
    float l_fTime = 0.0f;
    // Starts below zero so that a length of 0, which an animation may have, can be told from a
    // length that was never written.
    float l_fLength = -1.0f;
    return a_pModel->GetAnimationTime(a_pName, &l_fTime, &l_fLength) != nullptr || l_fLength >= 0.0f;
}


}  // namespace instancepopup_cpp

// Searches the flat list that BuildPopupEntries fills. Submenus are found too, because their menu
// actions are in the list. Returns null for an unknown name and before the menu has been built.
QAction* TfrmViewerArea::PopupAction(const char* a_pName) const
{
    const QString l_sName = QString::fromLatin1(a_pName);
    for (QAction* l_pAction : alViewerArea) {
        if (l_pAction->objectName() == l_sName) {
            return l_pAction;
        }
    }
    return nullptr;
}

void TfrmViewerArea::BuildPopupEntries()
{
    using namespace instancepopup_cpp;
    // Runs once. A second pass would append all the entries again under the same object names, and
    // PopupAction would then find just the first of each pair.
    if (pmViewerArea == nullptr || !alViewerArea.empty()) {
        return;
    }
    // Creates the action, names it, connects it and enters it in alViewerArea. Without that last
    // step PopupAction could not find it, and it could be neither hidden nor localized.
    const auto l_add = [this](QMenu* a_pMenu, const char* a_pName, const char* a_pCaption, auto a_handler) {
        QAction* l_pAction = a_pMenu->addAction(QString::fromLatin1(a_pCaption));
        l_pAction->setObjectName(QString::fromLatin1(a_pName));
        QObject::connect(l_pAction, &QAction::triggered, this, a_handler);
        alViewerArea.push_back(l_pAction);
        return l_pAction;
    };
    for (const Entry& r_entry : kEntries) {
        const std::string l_sName = r_entry.m_pName;
        if (l_sName == "pmiAnimate" || l_sName == "pmiAnimatePlaceable") {
            QMenu* l_pSub = pmViewerArea->addMenu(QString::fromLatin1(r_entry.m_pCaption));
            l_pSub->setObjectName(QString::fromLatin1(r_entry.m_pName));
            // The menu and its action are separate objects. Showing, hiding and greying a submenu
            // goes through the action, so it needs the name as well.
            l_pSub->menuAction()->setObjectName(QString::fromLatin1(r_entry.m_pName));
            alViewerArea.push_back(l_pSub->menuAction());
            const bool l_bDoor = l_sName == "pmiAnimate";
            (l_bDoor ? pmiAnimate : pmiAnimatePlaceable) = l_pSub;
            // The two tables differ in length and so in type. Copying either into a vector gives
            // both branches of the conditional one type, and the temporary lives until the loop
            // ends.
            for (const AnimationEntry& r_animation : l_bDoor ? std::vector<AnimationEntry>(std::begin(kDoorAnimations),
                                                                                 std::end(kDoorAnimations))
                                                        : std::vector<AnimationEntry>(std::begin(kPlaceableAnimations),
                                                                                 std::end(kPlaceableAnimations))) {
                // The lambda holds its own copy of the table row, since the vector is gone by the
                // time the entry is chosen. The pointers in the copy stay valid because they point
                // to string literals.
                QAction* l_pAction = l_add(l_pSub, r_animation.m_pName, r_animation.m_pCaption, [this, r_animation] {
                    AnimateSelection(r_animation.m_pAnimation, r_animation.m_nFlags, r_animation.m_nState);
                });
                // Placeable entries carry a tick for the stored state; door entries are plain
                // commands. Choosing a checkable action toggles its tick by itself, and
                // SetupPlaceableAnimationEntries sets the ticks anew before the next placeable
                // menu.
                l_pAction->setCheckable(!l_bDoor);
            }
            continue;
        }
        // Each lambda has its own type; std::function lets all the branches below share the single
        // call to l_add at the end.
        std::function<void()> l_handler;
        if (l_sName == "actInstanceProperties") {
            l_handler = [this] { EditSelectionProperties(); };
        } else if (l_sName == "actWaypointCreateSet") {
            l_handler = [this] { actWaypointCreateSetExecute(); };
        } else if (l_sName == "actPolygonRedraw") {
            l_handler = [this] { actPolygonRedrawExecute(); };
        } else if (l_sName == "actEncounterAddSpawnPoint") {
            l_handler = [this] { actEncounterAddSpawnPointExecute(); };
        } else if (l_sName == "actDoorReverse") {
            l_handler = [this] { actDoorReverseExecute(); };
        } else if (l_sName == "actInstanceDelete") {
            l_handler = [this] { actInstanceDeleteExecute(); };
        } else if (l_sName == "actSoundTurnOff") {
            l_handler = [this] { actSoundTurnExecute(false); };
        } else if (l_sName == "actSoundTurnOn") {
            l_handler = [this] { actSoundTurnExecute(true); };
        } else if (l_sName == "actNewTemplateFromInstance") {
            l_handler = [this] { AddSelectionToPalette(); };
        } else if (l_sName == "actTileProperties") {
            l_handler = [this] { actTilePropertiesExecute(); };
        } else if (l_sName == "actCreatureAddWaypoint") {
            l_handler = [this] { actCreatureAddWaypointExecute(); };
        } else if (l_sName == "actAddPopupText") {
            l_handler = [this] { actAddPopupTextExecute(); };
        } else if (l_sName == "actWizardStoreSetup") {
            l_handler = [this] { RunStoreSetupWizard(); };
        } else if (l_sName == "actWizardCreatureLevelup") {
            l_handler = [this] { RunLevelUpWizard(); };
        } else if (l_sName == "actInventoryEdit") {
            l_handler = [this] { EditInventory(); };
        } else if (l_sName == "actLocationAdjust") {
            l_handler = [this] { actLocationAdjustExecute(); };
        } else if (l_sName == "actVariables") {
            l_handler = [this] { actVariablesExecute(); };
        } else if (l_sName == "actConversationEdit") {
            l_handler = [this] { EditConversation(); };
        }
        l_add(pmViewerArea, r_entry.m_pName, r_entry.m_pCaption, l_handler);
    }
    // aboutToShow fires right before the menu appears, so the tiles are recorded in
    // pmViewerAreaPopup before an entry can be chosen.
    QObject::connect(pmViewerArea, &QMenu::aboutToShow, this, [this] { pmViewerAreaPopup(); });
    HidePopupEntries();
    // The captions and hints of the talk table.
    const int l_nRows = static_cast<int>(std::size(kCaptions));
    // Has to follow the loop above, as it looks the actions up by name. A name that is no action
    // is sought among the children of the camera pane; if it is found in neither place, it is
    // passed over.
    for (const Tagged& r_tagged : kTags) {
        const QString l_sName = QString::fromLatin1(r_tagged.m_pName);
        if (QAction* l_pAction = PopupAction(r_tagged.m_pName)) {
            qdv::forms::SetTag(l_pAction, r_tagged.m_nTag);
            LocalizeAction(l_pAction, kCaptions, l_nRows);
        } else if (auto* l_pButton = pCameraControls != nullptr ? pCameraControls->findChild<QWidget*>(l_sName) : nullptr) {
            qdv::forms::SetTag(l_pButton, r_tagged.m_nTag);
            LocalizeControl(l_pButton, kCaptions, l_nRows);
        }
    }
}

// Resets the top level only. The animation entries inside the submenus are not in kEntries: door
// ones stay visible throughout, and placeable ones are set by SetupPlaceableAnimationEntries.
void TfrmViewerArea::HidePopupEntries()
{
    using namespace instancepopup_cpp;
    for (const Entry& r_entry : kEntries) {
        if (QAction* l_pAction = PopupAction(r_entry.m_pName)) {
            l_pAction->setVisible(false);
        }
    }
}

// The single way to the screen for PreparePopupMenu: a path there that returns without this call
// shows no menu.
void TfrmViewerArea::OpenPopupMenu()
{
    ++PopupOpenings;
    ShowPopupAtCursor();
}

// Hides all the entries, finds what lies under the mouse, then shows entries step by step: tile
// mode first, then encounter and trigger outlines, then the selected instances. Later steps may
// hide again what earlier ones showed, so their order matters. Besides the menu it changes
// Selection, EditMode, EditedPolygon and PopupPoint, which the actions read afterwards.
void TfrmViewerArea::PreparePopupMenu(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift)
{
    using namespace instancepopup_cpp;
    // Names without an action are skipped. With false as the second argument the same helper takes
    // entries back.
    const auto l_show = [this](std::initializer_list<const char*> a_names, bool a_bShow = true) {
        for (const char* l_pName : a_names) {
            if (QAction* l_pAction = PopupAction(l_pName)) {
                l_pAction->setVisible(a_bShow);
            }
        }
    };
    // Every selected instance is of the kind (and there is one).
    const auto l_onlyKind = [this](int32_t a_nCode) { return !Selection.empty() && AllInstancesOfKind(a_nCode, Selection); };
    // 1.
    HidePopupEntries();
    if (!HitInfo) {
        return;
    }
    // 2.
    HitInfo->Reset();
    // Set before the pick and in both directions, because HitInfo is shared with other tests and
    // would otherwise carry the flag over from one mode to the other.
    HitInfo->m_nStaticOnly = EditMode == SelectTiles ? 1 : 0;
    const int l_nAnswer = PickAtPanel(a_nX, a_nY);
    // Keeps the point of the click. New spawn points and waypoints are placed here when an entry
    // is chosen, by which time the mouse has moved on to the menu.
    PopupPoint = CursorPoint;
    // Stays 0 when the pick hits no object, and 0 then stands for bare ground in the steps below.
    int32_t l_nKind = 0;
    if (l_nAnswer == CHitInfo::kResultObject) {
        InstanceOfModel(HitInfo->m_hitObject.Get(), l_nKind);
    }
    // 3.
    if (EditMode == SelectTiles) {
        l_show({"actTileProperties"});
        OpenPopupMenu();
        return;
    }
    // 4.
    if (l_nKind == 0 || l_nKind == 7) {
        // Outlines are picked separately from models. For kind 7 the trigger pick is skipped and
        // l_pTrigger stays null, so the click can't end in the trigger branch.
        TQDBase* l_pEncounter = PickEncounter(a_nX, a_nY, a_shift);
        TQDBase* l_pTrigger = l_nKind != 7 ? PickTrigger(a_nX, a_nY, a_shift) : nullptr;
        if (l_pEncounter != nullptr) {
            l_show({"actInstanceDelete"});
            EditedPolygon = l_pEncounter;
        }
        // Tests EditedPolygon rather than the encounter just picked. An encounter remembered from
        // an earlier click can thus still receive a spawn point at a place outside its outline, as
        // long as no trigger lies there.
        if (dynamic_cast<TQDEncounterInstance*>(EditedPolygon) != nullptr && l_pTrigger == nullptr) {
            if (Selection.size() == 1) {
                l_show({"actInstanceProperties", "actNewTemplateFromInstance", "actPolygonRedraw", "actVariables"});
            }
            if (l_nKind == 0) {
                l_show({"actEncounterAddSpawnPoint"});
            } else {
                // For kind 7 the four entries that may have been shown just above are taken back
                // and Delete is left alone in the menu.
                l_show({"actInstanceProperties", "actNewTemplateFromInstance", "actPolygonRedraw", "actVariables"},
                       false);
                l_show({"actInstanceDelete"});
            }
            EditMode = SelectObjects;
            OpenPopupMenu();
            return;
        }
        if (l_pTrigger != nullptr) {
            l_show({"actInstanceDelete"});
            EditedPolygon = l_pTrigger;
        }
        if (dynamic_cast<TQDTriggerInstance*>(EditedPolygon) != nullptr) {
            // Unlike an encounter, a trigger must be under the mouse now. One left over from an
            // earlier click is forgotten below.
            if (l_pTrigger != nullptr) {
                // Properties is offered for several triggers at once, provided that nothing else
                // is selected; the entries below need a single one.
                if (l_onlyKind(TGITFile::kCodeTrigger)) {
                    l_show({"actInstanceProperties"});
                }
                if (Selection.size() == 1) {
                    l_show({"actNewTemplateFromInstance", "actPolygonRedraw", "actVariables"});
                }
                EditMode = SelectObjects;
                OpenPopupMenu();
                return;
            }
            EditedPolygon = nullptr;
        }
        if (l_nKind == 0) {
            // On bare ground the last selected creature can still get a route waypoint. The action
            // works on Selection, so the creature is put back if the picks above removed it.
            // Without such a creature no menu opens.
            if (SelectedCreature != nullptr) {
                if (std::find(Selection.begin(), Selection.end(), SelectedCreature) == Selection.end()) {
                    Selection.push_back(SelectedCreature);
                }
                l_show({"actCreatureAddWaypoint"});
                OpenPopupMenu();
            }
            return;
        }
    }
    // 5.
    if (!IsKindShown(ShownBitOfKind(l_nKind))) {
        Selection.clear();
        return;
    }
    if (PickInstance(a_nX, a_nY, a_shift) == nullptr) {
        Selection.clear();
    }
    // The pick readies a move; a right click moves nothing.
    if (EditMode == MoveObjects) {
        EditMode = SelectObjects;
    }
    if (l_nKind == kKindStartLocation) {
        return;
    }
    if (Selection.size() == 1) {
        l_show({"actInstanceProperties", "actNewTemplateFromInstance", "actVariables"});
        if (dynamic_cast<TQDCreatureInstance*>(Selection.front()) != nullptr) {
            l_show({"actCreatureAddWaypoint"});
        }
    }
    if (Selection.empty()) {
        return;
    }
    l_show({"actInstanceDelete"});
    EditMode = SelectObjects;
    // A single door, trigger or encounter in a mixed selection is enough to withhold the location
    // dialog.
    if (CountInstancesOfKind(TGITFile::kCodeDoor, Selection) == 0 && CountInstancesOfKind(TGITFile::kCodeTrigger, Selection) == 0 &&
        CountInstancesOfKind(TGITFile::kCodeEncounter, Selection) == 0) {
        l_show({"actLocationAdjust"});
    }
    if (l_onlyKind(TGITFile::kCodeCreature) && Selection.size() == 1) {
        l_show({"actWizardStoreSetup", "actWizardCreatureLevelup", "actInventoryEdit", "actConversationEdit"});
    }
    if (!l_onlyKind(TGITFile::kCodeDoor)) {
        if (l_onlyKind(TGITFile::kCodeWaypoint)) {
            l_show({"actInstanceProperties", "actWaypointCreateSet"});
        } else if (l_onlyKind(TGITFile::kCodePlaceable)) {
            // Decides again on Properties, which for placeables is offered for one instance only,
            // and sets up the animation submenu and Add Popup Text.
            SetupPlaceableAnimationEntries();
            if (Selection.size() == 1) {
                l_show({"actWizardStoreSetup", "actConversationEdit"});
                // The cast needs no check, because l_onlyKind has established that the selection
                // holds placeables alone.
                if (static_cast<TQDPlaceableInstance*>(Selection.front())->HasInventory != 0) {
                    l_show({"actInventoryEdit"});
                }
            }
        }
    } else {
        l_show({"pmiAnimate", "actInstanceProperties"});
        // A door without a visible model has nothing to animate.
        if (static_cast<TQDDoorInstance*>(Selection.front())->VisibleModel == 0) {
            l_show({"pmiAnimate"}, false);
        }
        if (Selection.size() == 1) {
            l_show({"actWizardStoreSetup", "actConversationEdit"});
        }
    }
    if (l_onlyKind(TGITFile::kCodeStore) && Selection.size() == 1) {
        l_show({"actWizardStoreSetup"});
    } else if (l_onlyKind(TGITFile::kCodeSound)) {
        // The first sound decides between Mute and Turn On, and the chosen entry then applies to
        // all the selected sounds, whatever their own state.
        l_show({static_cast<TQDSoundInstance*>(Selection.front())->Active != 0 ? "actSoundTurnOff" : "actSoundTurnOn"});
    }
    OpenPopupMenu();
}

// Plays the animation on the models alone; stored states are the business of AnimateSelection.
void TfrmViewerArea::PlaySelectionAnimation(const char* a_pName, int a_nFlags)
{
    for (TQDBase* l_pInstance : Selection) {
        if (l_pInstance->m_pModel == nullptr) {
            continue;
        }
        const auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(l_pInstance);
        // A static placeable plays "default" whatever was asked for. This matches
        // AnimateSelection, which stores state 0 for it, the state of the "default" entry.
        const char* l_pName = l_pPlaceable != nullptr && l_pPlaceable->Static != 0 ? "default" : a_pName;
        l_pInstance->m_pModel->PlayAnimation(l_pName, 1.0f, a_nFlags, 0.0f);
    }
}

// Works out which animations all the selected placeables have in common and which state they
// share. For any other selection it hides the entries and clears the ticks.
void TfrmViewerArea::SetupPlaceableAnimationEntries()
{
    using namespace instancepopup_cpp;
    // 1.
    bool l_abAllowed[std::size(kPlaceableAnimations)];
    // All start as allowed and each placeable can only take away, so the result is the set of
    // animations that every model has.
    std::fill(std::begin(l_abAllowed), std::end(l_abAllowed), true);
    // -1 marks that no placeable has been read yet. States 1, 1, 2 leave l_nCommon at 1 but turn
    // l_bShared false, and no entry is ticked.
    int l_nCommon = -1;
    bool l_bShared = true;
    for (const char* l_pName : {"actInstanceProperties", "pmiAnimatePlaceable", "actAddPopupText"}) {
        if (QAction* l_pAction = PopupAction(l_pName)) {
            l_pAction->setVisible(false);
        }
    }
    // 2.
    const bool l_bPlaceables = !Selection.empty() && AllInstancesOfKind(TGITFile::kCodePlaceable, Selection);
    if (l_bPlaceables) {
        // The results of PopupAction are used unchecked here, so BuildPopupEntries must have run
        // before this method sees a selection of placeables.
        PopupAction("actInstanceProperties")->setVisible(Selection.size() == 1);
        PopupAction("pmiAnimatePlaceable")->setVisible(true);
        PopupAction("actAddPopupText")->setVisible(true);
        for (TQDBase* l_pInstance : Selection) {
            auto* l_pPlaceable = static_cast<TQDPlaceableInstance*>(l_pInstance);
            if (l_nCommon < 0) {
                l_nCommon = l_pPlaceable->AnimationState;
            } else if (l_nCommon != l_pPlaceable->AnimationState) {
                l_bShared = false;
            }
            const CTavString l_sModel = GetPlaceableModelName(*l_pPlaceable, nullptr);
            // The test uses a model loaded afresh by name, not the instance's own, and frees it at
            // the end of each round. An empty name gives no model and so no animations.
            std::unique_ptr<CLumObject> l_pModel(l_sModel.IsEmpty() ? nullptr : NewGob(l_sModel.CStr(), nullptr, nullptr));
            for (size_t i = 0; i < std::size(kPlaceableAnimations); ++i) {
                l_abAllowed[i] = l_abAllowed[i] && ModelHasAnimation(l_pModel.get(), kPlaceableAnimations[i].m_pAnimation);
            }
        }
    }
    // 3. and 4.
    bool l_bAny = false;
    for (size_t i = 0; i < std::size(kPlaceableAnimations); ++i) {
        QAction* l_pAction = PopupAction(kPlaceableAnimations[i].m_pName);
        if (l_pAction == nullptr) {
            continue;
        }
        // Entries missing from one of the models are hidden, not greyed, so a mixed selection may
        // show fewer than six.
        const bool l_bAllowed = l_bPlaceables && l_abAllowed[i];
        l_pAction->setVisible(l_bAllowed);
        l_bAny = l_bAny || l_bAllowed;
        l_pAction->setChecked(l_bPlaceables && l_bShared && l_nCommon == kPlaceableAnimations[i].m_nState);
    }
    if (QAction* l_pSub = PopupAction("pmiAnimatePlaceable")) {
        // With no common animation the submenu stays in the menu but greyed, as it would open
        // empty.
        l_pSub->setEnabled(l_pSub->isVisible() && l_bAny);
    }
}

void TfrmViewerArea::SelectTileGroups()
{
    // Counts down from the size at the start. Tiles appended by the loop are not visited, and need
    // not be, since their group has just been added in full. An index is used because push_back
    // may move the vector's storage and would invalidate iterators.
    for (size_t i = SelectedTiles.size(); i-- > 0;) {
        const TAreaGroup* l_pGroup = SelectedTiles[i]->Group;
        if (l_pGroup == nullptr) {
            continue;
        }
        for (TAreaTile* l_pMate : l_pGroup->Tiles) {
            // Neighbours in one group may both be selected already; the search keeps each tile in
            // the list once.
            if (std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pMate) == SelectedTiles.end()) {
                SelectedTiles.push_back(l_pMate);
            }
        }
    }
}

void TfrmViewerArea::pmViewerAreaPopup()
{
    // Emptied in other modes too, so that no tiles from an earlier menu linger.
    PopupTiles.clear();
    if (EditMode == SelectTiles) {
        // The copy has to come before SelectTileGroups. The properties dialog then works on the
        // tiles the user selected, while the view shows whole groups.
        PopupTiles = SelectedTiles;
        SelectTileGroups();
    }
}

void TfrmViewerArea::actInstanceDeleteExecute()
{
    DeleteSelection(true, true, true);
}

void TfrmViewerArea::actEncounterAddSpawnPointExecute()
{
    // EditedPolygon was set by the right click. If it is a trigger or null by now, nothing
    // happens.
    auto* l_pEncounter = dynamic_cast<TQDEncounterInstance*>(EditedPolygon);
    if (l_pEncounter == nullptr || GitFile == nullptr) {
        return;
    }
    // Orientation 1, 0, 0, 0 (w first) is the identity, so the spawn point starts unrotated at the
    // clicked point.
    GitFile->NewEncounterSpawnPoint(l_pEncounter, 1.0f, 0.0f, 0.0f, 0.0f, PopupPoint.x, PopupPoint.y, PopupPoint.z);
    SetModified(true);
}

void TfrmViewerArea::actWaypointCreateSetExecute()
{
    using namespace instancepopup_cpp;
    if (Selection.empty()) {
        return;
    }
    QString l_sBase;
    // Cancelling leaves all the tags untouched.
    if (!qdv::forms::CPrompter::Current().AskText(this, QString::fromLatin1(GetTlkString(kStrRefSetCaption).CStr()),
                                                  QString::fromLatin1(GetTlkString(kStrRefSetPrompt).CStr()), l_sBase)) {
        return;
    }
    bool l_bChanged = false;
    // Numbers follow the order of the selection. An instance that is no waypoint still uses up its
    // position, so the numbering would have a gap there.
    for (size_t i = 0; i < Selection.size(); ++i) {
        auto* l_pWaypoint = dynamic_cast<TQDWaypointInstance*>(Selection[i]);
        if (l_pWaypoint == nullptr) {
            continue;
        }
        // The whole position, however many are selected (the hundredth is _100, not _00); the
        // base gives way to it within the tag's length.
        char l_aNumber[24];
        // %02zu sets a least width, not a greatest: 3 gives "_03" and 100 gives "_100".
        std::snprintf(l_aNumber, sizeof(l_aNumber), "_%02zu", i + 1);
        const std::string l_sNumber(l_aNumber);
        // The number is kept whole and the base is cut: "_03" leaves 29 of the 32 characters,
        // "_100" leaves 28. Cutting the end of the tag instead would make the tags of a long base
        // equal.
        const size_t l_nRoom = kMaxTag > l_sNumber.size() ? kMaxTag - l_sNumber.size() : 0;
        const std::string l_sValid = ValidTag(l_sBase.toStdString(), l_nRoom);
        char l_aTag[kMaxTag + 32];
        std::snprintf(l_aTag, sizeof(l_aTag), "%s%s", l_sValid.c_str(), l_sNumber.c_str());
        l_pWaypoint->Tag = CTavString(l_aTag);
        l_bChanged = true;
        // The tree is told the new tag together with the waypoint's position in the area's list,
        // so the tag must have been set first.
        if (Frame != nullptr && Frame->fraInventory != nullptr && Area != nullptr && GitFile != nullptr) {
            Frame->fraInventory->UpdateInstanceNode(CTavString(Area->ResRef.GetTextStatic()), TGITFile::kCodeWaypoint,
                                                    l_pWaypoint->Tag, IndexIn(GitFile->Waypoints, l_pWaypoint));
        }
    }
    // The new tags are saved only when the area counts as modified: a set that a later save
    // dropped would be lost without a word, so the area is marked.
    if (l_bChanged) {
        SetModified(true);
    }
}

void TfrmViewerArea::actDoorReverseExecute()
{
    // w 0 and z 1 is half a turn about the vertical axis. Applying it twice gives the negated
    // quaternion, which stands for the same rotation, so a second use turns the door back.
    const Quaternion l_qHalfTurn{0.0f, 0.0f, 0.0f, 1.0f};
    bool l_bTurned = false;
    for (TQDBase* l_pInstance : Selection) {
        // Other kinds in the selection keep their orientation, and the area is marked only if a
        // door was turned.
        if (dynamic_cast<TQDDoorInstance*>(l_pInstance) == nullptr) {
            continue;
        }
        const Quaternion q = l_qHalfTurn * l_pInstance->m_qOrientation;
        l_pInstance->SetOrientation(q.w, q.x, q.y, q.z);
        l_bTurned = true;
    }
    if (l_bTurned) {
        SetModified(true);
    }
}

void TfrmViewerArea::AnimateSelection(const char* a_pName, int a_nFlags, int a_nState)
{
    if (std::strcmp(a_pName, "dead") == 0) {
        // The destroyed pose is reached from the deactivated one.
        for (TQDBase* l_pInstance : Selection) {
            if (l_pInstance->m_pModel != nullptr) {
                // Plays "off" and moves it forward in time at once, so that "dead" starts from
                // that pose. It has to come before PlaySelectionAnimation, which would otherwise
                // be overridden by it.
                l_pInstance->m_pModel->PlayAnimation("off", 4.0f, 0, 0.0f);
                l_pInstance->m_pModel->Update(2.0f);
            }
        }
    }
    PlaySelectionAnimation(a_pName, a_nFlags);
    // Previews end here: they leave the stored state and the area's modified mark alone.
    if (a_nState < 0) {
        return;
    }
    for (TQDBase* l_pInstance : Selection) {
        if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(l_pInstance)) {
            l_pDoor->AnimationState = static_cast<uint8_t>(a_nState);
        } else if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(l_pInstance)) {
            // Static placeables stay at the default state, in line with the pose
            // PlaySelectionAnimation gives them.
            l_pPlaceable->AnimationState = l_pPlaceable->Static != 0 ? 0 : static_cast<uint8_t>(a_nState);
        }
    }
    if (!Selection.empty()) {
        SetModified(true);
    }
}

// Switches the preview alone. Unlike the other actions on the selection it does not mark the area
// as modified.
void TfrmViewerArea::actSoundTurnExecute(bool a_bOn)
{
    for (TQDBase* l_pInstance : Selection) {
        if (auto* l_pSound = dynamic_cast<TQDSoundInstance*>(l_pInstance)) {
            l_pSound->SetPreviewEnabled(a_bOn);
        }
    }
}

void TfrmViewerArea::actPolygonRedrawExecute()
{
    SetEditMode(PlaceObject);
    if (Frame != nullptr) {
        Frame->SetStatusHint(instancepopup_cpp::kRedrawHint);
    }
    // The old outline is not removed here. It is remembered while the view goes into placement
    // mode, as if a new polygon of the same type were being drawn.
    ReplacedPolygon = EditedPolygon;
    // The placement type has to follow the kind of the old outline: 5 for an encounter, 7 for a
    // trigger. With neither, the previous type stays.
    if (dynamic_cast<TQDEncounterInstance*>(EditedPolygon) != nullptr) {
        PlacementObjectType = 5;
    } else if (dynamic_cast<TQDTriggerInstance*>(EditedPolygon) != nullptr) {
        PlacementObjectType = 7;
    }
}

void TfrmViewerArea::actTilePropertiesExecute()
{
    // 1.
    const std::vector<TAreaTile*> l_kept = SelectedTiles;
    // The menu widened the selection to whole groups; while the dialog is open it is narrowed to
    // the tiles recorded before that. The wide selection comes back at the end, after OK and after
    // Cancel alike.
    SelectedTiles = PopupTiles;
    // 2.
    TdlgTileProperties l_dialog(this, &PopupTiles);
    // 3.
    if (l_dialog.ShowModal() == QDialog::Accepted) {
        SetModified(true);
        for (TAreaTile* l_pTile : PopupTiles) {
            // Without an area the tiles are given null for the light colours.
            l_pTile->ApplyLightsAndAnimations(MainScene, Area != nullptr ? Area->LightColors : nullptr);
        }
        // The view's own options come first, the global ones stand in when it has none.
        const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
        // Static lighting is rebuilt once, after all the tiles have their new lights, and only
        // when area lighting is switched on.
        if (MainScene != nullptr && l_pOptions != nullptr && l_pOptions->UseAreaLighting != 0) {
            MainScene->RebuildStaticLighting();
            ShadowsPrepared = true;
        }
    }
    // 4.
    SelectedTiles = l_kept;
}

void TfrmViewerArea::actCreatureAddWaypointExecute()
{
    using namespace instancepopup_cpp;
    // Exactly one creature is needed, since its tag names the waypoint. PreparePopupMenu puts the
    // creature into the selection for a click on bare ground.
    if (Selection.size() != 1 || GitFile == nullptr) {
        return;
    }
    auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(Selection.front());
    if (l_pCreature == nullptr) {
        return;
    }
    // 1.
    std::vector<std::string> l_tags;
    // Gathers the taken names first. Tags without "WP_" can't clash with the new one and are left
    // out.
    for (const auto& l_pWaypoint : GitFile->Waypoints) {
        if (std::strncmp(l_pWaypoint->Tag.CStr(), "WP_", 3) == 0) {
            l_tags.emplace_back(l_pWaypoint->Tag.CStr());
        }
    }
    // 2. One of the first count + 1 numbers is free.
    const std::string l_sTag = ValidTag(l_pCreature->Tag.CStr(), kMaxTag);
    std::string l_sName;
    // Takes the lowest free number, so gaps are filled: with WP_Guard_01 and WP_Guard_03 present,
    // the next waypoint is WP_Guard_02.
    for (size_t n = 1; n <= l_tags.size() + 1; ++n) {
        char l_aName[kMaxTag + 16];
        std::snprintf(l_aName, sizeof(l_aName), "WP_%s_%02d", l_sTag.c_str(), static_cast<int>(n));
        if (std::find(l_tags.begin(), l_tags.end(), l_aName) == l_tags.end()) {
            l_sName = l_aName;
            break;
        }
    }
    // 3.
    TQDWaypointInstance* l_pWaypoint =
        GitFile->NewWaypointInstance(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, PopupPoint.x, PopupPoint.y, PopupPoint.z);
    if (l_pWaypoint == nullptr) {
        return;
    }
    l_pWaypoint->Tag = CTavString(l_sName.c_str());
    // A new waypoint follows the view's switch: with waypoints hidden it is created but not
    // displayed.
    l_pWaypoint->ShowModel(IsKindShown(shown::kWaypoints));
    // 4.
    if (Frame != nullptr && Frame->fraInventory != nullptr && Area != nullptr) {
        // Comes after the tag is set, so that the tree receives the final name. The position is
        // looked up again because the waypoint was only just added to the list.
        Frame->fraInventory->RenameInstanceNode(CTavString(Area->ResRef.GetTextStatic()), TGITFile::kCodeWaypoint,
                                                l_pWaypoint->Tag, IndexIn(GitFile->Waypoints, l_pWaypoint));
    }
    SetModified(true);
}

// Appends to r_list without clearing it. With a_pSearch null it goes through all the waypoints of
// the area, otherwise only through the given instances, of which other kinds are skipped.
void TfrmViewerArea::FindRouteWaypoints(std::vector<TQDBase*>& r_list, const TQDBase* a_pCreature,
                                        const std::vector<TQDBase*>* a_pSearch) const
{
    const std::string l_sPrefix = instancepopup_cpp::RoutePrefix(a_pCreature);
    const auto l_take = [&](TQDBase* a_pInstance) {
        const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pInstance);
        if (l_pObject == nullptr || dynamic_cast<const TQDWaypointInstance*>(a_pInstance) == nullptr) {
            return;
        }
        const char* l_pTag = l_pObject->Tag.CStr();
        // The tag must be the prefix and exactly two more characters, which need not be digits.
        // For "Guard", WP_Guard_01 fits; WP_Guard_A_01, which belongs to a creature tagged
        // "Guard_A", is too long and is refused. Upper and lower case count as different.
        if (std::strncmp(l_pTag, l_sPrefix.c_str(), l_sPrefix.size()) == 0 && std::strlen(l_pTag) == l_sPrefix.size() + 2) {
            r_list.push_back(a_pInstance);
        }
    };
    if (a_pSearch != nullptr) {
        std::for_each(a_pSearch->begin(), a_pSearch->end(), l_take);
    } else if (GitFile != nullptr) {
        for (const auto& l_pWaypoint : GitFile->Waypoints) {
            l_take(l_pWaypoint.get());
        }
    }
}

void TfrmViewerArea::actAddPopupTextExecute()
{
    if (Selection.empty()) {
        return;
    }
    TdlgAddPopupText l_dialog(this);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) != QDialog::Accepted) {
        return;
    }
    // The typed file name may shrink to nothing here; in that case no conversation is written and
    // none is added to the tree.
    const std::string l_sName = instancepopup_cpp::ValidResRef(l_dialog.GetFileName().CStr());
    // The typed text is what the placeables say: it becomes their conversation's one line, unless
    // the module has a conversation of that name already, which stays as it is.
    const CTavString l_sText = l_dialog.GetPopupText();
    if (!l_sName.empty() && !l_sText.IsEmpty()) {
        QStringList l_conversations;
        ListModuleResourcesInto(2029, l_conversations);
        // Compared without regard to case, since l_sName is in lower case and the listed names may
        // not be.
        if (!l_conversations.contains(QString::fromStdString(l_sName), Qt::CaseInsensitive)) {
            TDataFile l_data;
            auto l_pLine = std::make_unique<TDialogue>();
            // The text is stored under the current text language only.
            l_pLine->Text.AddString(GetTextLanguage(), l_sText);
            std::unique_ptr<SyncStruct> l_pNode =
                std::make_unique<SyncStruct>(std::move(l_pLine), -1, -1, uint8_t{0});
            l_data.AddNode(l_pNode, true);
            TDialogueFile().SaveConversationFile(&l_data, CTavString(l_sName.c_str()));
        }
    }
    bool l_bChanged = false;
    for (TQDBase* l_pInstance : Selection) {
        auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(l_pInstance);
        if (l_pPlaceable == nullptr) {
            continue;
        }
        l_pPlaceable->Conversation = CResRef(l_sName.c_str());
        l_pPlaceable->OnUsed = CResRef("qd_startconv");
        // Static and Useable are set together with the OnUsed script: a static or unusable
        // placeable can't be used by a player, and the script would not run.
        l_pPlaceable->Static = 0;
        l_pPlaceable->Useable = 1;
        l_bChanged = true;
    }
    // The tree gets the name whether the conversation was written now or was in the module before.
    if (Frame != nullptr && Frame->fraInventory != nullptr && !l_sName.empty()) {
        Frame->fraInventory->AddConversation(CTavString(l_sName.c_str()));
    }
    if (l_bChanged) {
        SetModified(true);
    }
}

void TfrmViewerArea::actLocationAdjustExecute()
{
    if (Selection.empty() || Area == nullptr) {
        return;
    }
    // The limits are in world units, ten to a tile, with the height first: an area 8 wide and 4
    // high passes 40 and 80. The dialog reports changes through the callback, so the result of
    // ShowModal isn't needed.
    TdlgLocation l_dialog(this, [this](bool a_bModified) { SetModified(a_bModified); },
                          10.0f * static_cast<float>(Area->Height), 10.0f * static_cast<float>(Area->Width), Selection);
    l_dialog.ShowModal();
}

void TfrmViewerArea::actVariablesExecute()
{
    if (Selection.empty()) {
        return;
    }
    // Works on the first selected instance alone; the menu offers the entry only for a selection
    // of one.
    auto* l_pObject = dynamic_cast<TQDObject*>(Selection.front());
    if (l_pObject == nullptr) {
        return;
    }
    // The table is made on first use and stays with the object, possibly empty, even if the dialog
    // is cancelled. The object keeps ownership, and the dialog only borrows the pointer.
    if (!l_pObject->m_pVarTable) {
        l_pObject->m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    }
    TdlgVarTable l_dialog(this, l_pObject->m_pVarTable.get());
    if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) == QDialog::Accepted) {
        SetModified(true);
    }
}

// Returns true once an inventory was accepted, and false on Cancel, for a selection that isn't
// exactly one instance and for kinds without an inventory.
bool TfrmViewerArea::EditInventory()
{
    using namespace instancepopup_cpp;
    if (Selection.size() != 1) {
        return false;
    }
    // 2.
    if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(Selection.front())) {
        // Collects what the user drops out of the inventory. The items are laid in the area only
        // after OK, so Cancel discards the list.
        TDroppedItems l_dropped;
        TdlgInventory l_dialog(this, true, TdlgInventory::kPlaceable, 0, &l_dropped, nullptr, &l_pPlaceable->Inventory);
        if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) != QDialog::Accepted) {
            return false;
        }
        SetModified(true);
        LayDroppedItems(l_pPlaceable, l_dropped);
        return true;
    }
    // 3.
    auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(Selection.front());
    if (l_pCreature == nullptr) {
        return false;
    }
    TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (l_pOptions != nullptr && l_pOptions->WarnInventory != 0) {
        bool l_bWarnAgain = true;
        ShowWarningDialog(GetTlkString(kStrRefInventoryWarning), GetTlkString(kStrRefWarningCaption), l_bWarnAgain, this,
                          false);
        // The choice not to be warned again is kept in the options object, so it holds for later
        // inventories too.
        if (!l_bWarnAgain) {
            l_pOptions->WarnInventory = 0;
        }
    }
    CTavString l_sGender;
    CachedTable(TTwoDimArrays::Gender).GetCTavStringEntry(l_pCreature->Gender, CTavString("GENDER"), l_sGender);
    TDroppedItems l_dropped;
    // Passes the first letter of the gender's table entry, or 0 when the table has none.
    TdlgInventory l_dialog(this, true, TdlgInventory::kCreature, l_sGender.IsEmpty() ? 0 : l_sGender.CStr()[0],
                           &l_dropped, nullptr, l_pCreature);
    int32_t l_nSize = 0;
    const C2DA& r_appearance = CachedTable(TTwoDimArrays::Appearance);
    // Overwrites the dialog's own value only if the table has an entry for this appearance.
    if (r_appearance.GetINTEntry(l_pCreature->AppearanceType, CTavString("SIZECATEGORY"), l_nSize) != 0) {
        l_dialog.SizeCategory = l_nSize;
    }
    CTavString l_sType;
    r_appearance.GetCTavStringEntry(l_pCreature->AppearanceType, CTavString("MODELTYPE"), l_sType);
    // The first match in the order P, F, L wins, whatever its place in the entry: "FL" gives 'F'.
    // Without a match the dialog keeps its initial kind.
    for (const char l_cKind : {'P', 'F', 'L'}) {
        if (std::strchr(l_sType.CStr(), l_cKind) != nullptr) {
            l_dialog.ModelKind = l_cKind;
            break;
        }
    }
    // Recorded before the dialog runs, so it is updated even when the user cancels.
    LastInventoryModelKind = l_dialog.ModelKind;
    if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) != QDialog::Accepted) {
        return false;
    }
    SetModified(true);
    LayDroppedItems(l_pCreature, l_dropped);
    // Equipment may have changed, so both the figures and the model are brought up to date. A
    // placeable needs neither and has returned earlier.
    ComputeCreatureStats(*l_pCreature, nullptr, nullptr);
    l_pCreature->RecreateModel();
    return true;
}

bool TfrmViewerArea::EditConversation()
{
    if (Selection.size() != 1) {
        return false;
    }
    // Points at the field of whichever type is selected, so that reading and writing the name
    // below are shared by all three.
    CResRef* l_pConversation = nullptr;
    if (auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(Selection.front())) {
        l_pConversation = &l_pCreature->Conversation;
    } else if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(Selection.front())) {
        l_pConversation = &l_pDoor->Conversation;
    } else if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(Selection.front())) {
        l_pConversation = &l_pPlaceable->Conversation;
    }
    if (l_pConversation == nullptr || Frame == nullptr) {
        // Returns true although nothing was edited: false is kept for a selection that isn't
        // exactly one instance.
        return true;
    }
    const CTavString l_sName = Frame->EditConversation(CTavString(l_pConversation->GetTextStatic()));
    const std::string l_sNew = instancepopup_cpp::ValidResRef(l_sName.CStr());
    // An empty answer or the same name leaves the instance alone and the area unmarked. The
    // comparison is with the cleaned, lower case name, so a stored name with capitals counts as
    // changed.
    if (!l_sNew.empty() && l_sNew != CTavString(l_pConversation->GetTextStatic()).CStr()) {
        *l_pConversation = CResRef(l_sNew.c_str());
        // Saved only when the area counts as modified.
        SetModified(true);
    }
    return true;
}

// Drops the instances vertically onto the ground, group by group, and drapes encounter and trigger
// outlines over it. Doors are not touched. It moves instances without marking the area as
// modified, so that is left to the caller.
void TfrmViewerArea::ReseatInstances()
{
    using namespace instancepopup_cpp;
    if (GitFile == nullptr || !HitInfo) {
        return;
    }
    const auto l_reseat = [this](TQDBase* a_pInstance) {
        const Vector& p = a_pInstance->m_vPosition;
        Vector l_vHit = p;
        // Moves the instance only on a hit with static geometry. If nothing is hit, as outside the
        // tiles, it keeps its old place.
        if (GroundHit(Vector{p.x, p.y, p.z + kReseatReach}, Vector{p.x, p.y, p.z - kReseatReach}, 0, true, l_vHit) ==
            CHitInfo::kResultStatic) {
            a_pInstance->SetPosition(l_vHit.x, l_vHit.y, l_vHit.z);
        }
    };
    // These console settings are global to the engine and outlive the method, so they are put back
    // after each group and after each outline.
    const auto l_restore = [] {
        RunConsoleCommand("hitcheck_static_trimesh_parts 0");
        RunConsoleCommand("hitcheck_static_bsp_parts 1");
    };
    // 1.
    for (const auto& l_p : GitFile->Creatures) {
        l_reseat(l_p.get());
    }
    l_restore();
    for (const auto& l_p : GitFile->Items) {
        l_reseat(l_p.get());
    }
    l_restore();
    // 2. Each placeable settles on the ground or on one already back in the scene.
    for (const auto& l_p : GitFile->Placeables) {
        // All are hidden before the first one is tested. Otherwise a placeable would hit its own
        // model, or one that has not been seated yet.
        l_p->ShowModel(false);
    }
    // Read once and used for all, so that hidden placeables don't reappear through the re-seating.
    const bool l_bShown = IsKindShown(shown::kPlaceables);
    for (const auto& l_p : GitFile->Placeables) {
        const Vector p = l_p->m_vPosition;
        Vector l_vHit = p;
        const int l_nAnswer = GroundHit(Vector{p.x, p.y, p.z + kReseatReach}, Vector{p.x, p.y, p.z - kReseatReach},
                                        TGITFile::kCodePlaceable, false, l_vHit);
        if (l_nAnswer == CHitInfo::kResultStatic) {
            l_p->SetPosition(l_vHit.x, l_vHit.y, l_vHit.z);
        } else if (l_nAnswer == CHitInfo::kResultObject) {
            // On top of another placeable only the height is taken, from HitInfo; x and y stay as
            // they were.
            l_p->SetPosition(p.x, p.y, HitInfo->m_vHitPoint.z);
        }
        // Shown again right after being seated, so later placeables in the list can come to rest
        // on this one. The result thus depends on the order of the list.
        l_p->ShowModel(l_bShown);
    }
    l_restore();
    for (const auto& l_p : GitFile->Sounds) {
        l_reseat(l_p.get());
    }
    l_restore();
    for (const auto& l_p : GitFile->Stores) {
        l_reseat(l_p.get());
    }
    l_restore();
    for (const auto& l_p : GitFile->Waypoints) {
        l_reseat(l_p.get());
    }
    l_restore();
    // 3.
    if (MainScene == nullptr) {
        // Draping needs the scene; without one the outlines and spawn points stay as they are.
        return;
    }
    for (const auto& l_p : GitFile->Encounters) {
        // Outlines are draped against trimesh parts instead of BSP parts, the reverse of what
        // l_restore sets.
        RunConsoleCommand("hitcheck_static_trimesh_parts 1");
        RunConsoleCommand("hitcheck_static_bsp_parts 0");
        l_p->Drape(MainScene, *HitInfo);
        // Put back before the spawn points are seated, as they are dropped like ordinary instances
        // and not draped.
        l_restore();
        for (const auto& l_pSpawn : l_p->m_lSpawnPoints) {
            l_reseat(l_pSpawn.get());
        }
        l_restore();
    }
    // The same steps as for encounters, without spawn points.
    for (const auto& l_p : GitFile->Triggers) {
        RunConsoleCommand("hitcheck_static_trimesh_parts 1");
        RunConsoleCommand("hitcheck_static_bsp_parts 0");
        l_p->Drape(MainScene, *HitInfo);
        l_restore();
    }
}

void TfrmViewerArea::RotateArea(int a_nTurns)
{
    // Full turns in either direction, such as 4 or -8, change nothing and leave the area unmarked.
    if (Area == nullptr || a_nTurns % 4 == 0) {
        return;
    }
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3 and 5 becomes 1. RotateUndoable thus receives 1 to 3.
    Area->RotateUndoable(((a_nTurns % 4) + 4) % 4);
    SetModified(true);
}
