// The game client's doors and placeables end to end: the client's own use requests open the
// yard's chest and its cellar door on the server, a scripted witness in the same game sees them
// open, and the client's copies play their opening one-shots (with their sounds) into the open
// states the server reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client_e2e_fixture.h"
#include "clientapp/clientsound.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"

namespace qdv::test::client_e2e {
namespace {

template <class T>
T* KindAt(CQDClientApp& r_app, uint8_t a_nType, float a_fX, float a_fY)
{
    CQDCModule* l_pModule = r_app.GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return nullptr;
    }
    for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
        CQDGameObject* l_pFound = r_app.GetGameObject(l_oidObject);
        CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
        if (l_pObject != nullptr && l_pObject->m_nObjectType == a_nType &&
            std::hypot(l_pObject->m_vPosition.x - a_fX, l_pObject->m_vPosition.y - a_fY) < 0.05f) {
            return static_cast<T*>(l_pObject);
        }
    }
    return nullptr;
}

bool Played(const CQDCObject& a_object, std::initializer_list<uint16_t> a_animations)
{
    return std::any_of(a_animations.begin(), a_animations.end(), [&](uint16_t a_nAnimation) {
        return std::find(a_object.m_aPlayedAnimations.begin(), a_object.m_aPlayedAnimations.end(), a_nAnimation) !=
               a_object.m_aPlayedAnimations.end();
    });
}

bool Heard(const char* a_pSound)
{
    const std::vector<CQDCPlayedSound>& r_sounds = GetPlayedClientSounds();
    return std::any_of(r_sounds.begin(), r_sounds.end(),
                       [&](const CQDCPlayedSound& a_sound) { return a_sound.m_cName == CResRef(a_pSound); });
}

}  // namespace

// The chest at (12, 4) and the door at (29, 15) of the yard, used through the client's own
// requests: the witness reads the chest open (75) and the door open (50 or 51); the client's chest
// plays its opening (402) into its open state, its door plays an opening (300 or 301) with the
// door's "Opened" sound and ends in open state 1 or 2.
TEST_F(ClientEndToEnd, TheClientsUseRequestsOpenTheChestAndTheDoorForEveryClient)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Cyd"));
    ClearPlayedClientSounds();

    ASSERT_TRUE(Play([&] {
        return KindAt<CQDCPlaceable>(App(), QD_OBJECT_TYPE_PLACEABLE, 12.0f, 4.0f) != nullptr &&
               KindAt<CQDCDoor>(App(), QD_OBJECT_TYPE_DOOR, 29.0f, 15.0f) != nullptr;
    })) << "the chest or the door never came";
    CQDCPlaceable* l_pChest = KindAt<CQDCPlaceable>(App(), QD_OBJECT_TYPE_PLACEABLE, 12.0f, 4.0f);
    EXPECT_EQ(l_pChest->m_nAppearance, 1) << "the chest's row of the placeable table";
    ASSERT_NE(l_pChest->GetAnimBase(), nullptr);
    EXPECT_NE(l_pChest->GetAnimBase()->m_pModel, nullptr) << "demo_chest loads as a model";
    // Its name and bubbles stand at its head node, the model name less its first four letters
    // and "_head_hit".
    EXPECT_FLOAT_EQ(l_pChest->m_fTextHeight, 1.1f);
    const uint32_t l_oidChest = l_pChest->m_idSelf;
    auto l_witnessed = [&](uint32_t a_oidObject) { return m_watcher->Object(a_oidObject & ~kSentIdBit); };

    // The chest: the server walks the player's creature there and opens it.
    ASSERT_EQ(l_pChest->RequestUse(), 1);
    ASSERT_TRUE(Play(
        [&] {
            const SeenObject* l_pSeen = l_witnessed(l_oidChest);
            CQDCPlaceable* l_pOwn = App().GetClientPlaceable(l_oidChest);
            return l_pSeen != nullptr && l_pSeen->hasAnimation && l_pSeen->animation == 75 && l_pOwn != nullptr &&
                   Played(*l_pOwn, {402}) && l_pOwn->GetAnimation() == 75;
        },
        3 * kStepMs))
        << "the chest did not open; witness animation "
        << (l_witnessed(l_oidChest) != nullptr ? l_witnessed(l_oidChest)->animation : 0);
    EXPECT_TRUE(Heard("qd_chest_open"));

    // The door: closed as the area file has it, then opened through the client's own request.
    CQDCDoor* l_pDoor = KindAt<CQDCDoor>(App(), QD_OBJECT_TYPE_DOOR, 29.0f, 15.0f);
    ASSERT_NE(l_pDoor, nullptr);
    EXPECT_EQ(l_pDoor->GetOpenState(), 0);
    EXPECT_EQ(l_pDoor->GetAnimation(), CQDCDoor::kAnimationClosed);
    const uint32_t l_oidDoor = l_pDoor->m_idSelf;
    ASSERT_EQ(l_pDoor->RequestUse(), 1);
    ASSERT_TRUE(Play(
        [&] {
            const SeenObject* l_pSeen = l_witnessed(l_oidDoor);
            CQDCDoor* l_pOwn = App().GetClientDoor(l_oidDoor);
            const bool l_bSeenOpen =
                l_pSeen != nullptr && l_pSeen->hasAnimation && (l_pSeen->animation == 50 || l_pSeen->animation == 51);
            return l_bSeenOpen && l_pOwn != nullptr && Played(*l_pOwn, {300, 301}) &&
                   (l_pOwn->GetAnimation() == 50 || l_pOwn->GetAnimation() == 51);
        },
        3 * kStepMs))
        << "the door did not open, or without its opening";
    l_pDoor = App().GetClientDoor(l_oidDoor);
    EXPECT_EQ(l_pDoor->GetOpenState(), l_witnessed(l_oidDoor)->animation == 50 ? 1 : 2)
        << "the client's door stands open to the side the server says";
    EXPECT_TRUE(Heard("qd_door_open"));
}

}  // namespace qdv::test::client_e2e
