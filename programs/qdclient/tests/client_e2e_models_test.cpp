// The creatures' models end to end: once in the demo's yard, the player's creature and the yard's
// creatures hold the model their appearance row names with the four settings, standing where the
// server has them; a client whose installation lacks the model shows them without one and logs the
// name once.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "clientworld/qdcclientailist.h"
#include "lumarin/gob.h"

namespace qdv::test::client_e2e {

namespace {

// The model each appearance row of the demo names: the simple creature models of rows 0 and 8 (the
// goblin's, "RACE"), the part-based skeleton of row 6 ("P" + "M" + race "O" + phenotype 0).
const char* ModelOfRow(uint16_t a_nAppearance)
{
    switch (a_nAppearance) {
    case 0:
        return "c_demo";
    case 6:
        return "pmo0";
    case 8:
        return "c_goblin";
    default:
        return "";
    }
}

CQDCCreature* CreatureCalled(CQDClientApp& r_app, const char* a_pName)
{
    for (uint32_t l_oidObject : r_app.GetAIList()->GetObjectIds()) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFullName() == CTavString(a_pName)) {
            return l_pCreature;
        }
    }
    return nullptr;
}

// The yard's creatures by their first names, and the player's own.
const char* const kYardCreatures[] = {"Watchman", "Grub", "Old Tam"};

}  // namespace

std::vector<CQDCCreature*> YardCreatures(CQDClientApp& r_app)
{
    std::vector<CQDCCreature*> l_creatures{r_app.GetPlayerCreature()};
    for (const char* l_pName : kYardCreatures) {
        l_creatures.push_back(CreatureCalled(r_app, l_pName));
    }
    return l_creatures;
}

// Overwrites the first letter of a resource's name in the KEY file, so that the installation no
// longer holds it under that name.
void RemoveFromInstallation(const TempInstall& a_install, const std::string& a_sName)
{
    const std::string l_sKey = a_install.Path("chitin.key");
    std::string l_sBytes = ReadText(l_sKey);
    std::string l_sEntry = a_sName;
    l_sEntry.resize(16, '\0');
    const size_t l_nAt = l_sBytes.find(l_sEntry);
    ASSERT_NE(l_nAt, std::string::npos) << a_sName << " is not in the key file";
    l_sBytes[l_nAt] = 'x';
    std::ofstream l_out(l_sKey, std::ios::binary | std::ios::trunc);
    l_out << l_sBytes;
}

TEST_F(ClientEndToEnd, YardCreaturesHoldTheModelOfTheirAppearanceWhereTheServerHasThem)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Eve"));
    ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; })) << "no creature of the player";
    // The goblin at (22, 22) is seen from the yard's gate.
    ASSERT_TRUE(Message().SendMoveToPoint(App().GetModule()->GetCurrentArea()->m_idSelf, Vector{25.0f, 5.0f, 0.0f}, 0,
                                          1, 0, 1, kInvalidId));
    for (const char* l_pName : kYardCreatures) {
        ASSERT_TRUE(Play([&] { return CreatureCalled(App(), l_pName) != nullptr; }, 3 * kStepMs))
            << l_pName << " was never sent";
    }
    const std::unique_ptr<ScriptedClient> l_pReader = std::make_unique<ScriptedClient>(&m_rules);
    for (CQDCCreature* l_pCreature : YardCreatures(App())) {
        ASSERT_NE(l_pCreature, nullptr);
        const std::string l_sName = l_pCreature->m_pStats->GetFullName().CStr();
        SCOPED_TRACE(l_sName);
        // Asking for the body builds a look that waits for it.
        ASSERT_TRUE(Play([&] { return l_pCreature->GetPartObject(CQDCAnimBase::kBodyPart) != nullptr; }))
            << "no body model; client log:\n"
            << ClientLog();
        Gob* l_pBody = l_pCreature->GetPartObject(CQDCAnimBase::kBodyPart);
        EXPECT_EQ(std::string(l_pBody->GetModelName()), ModelOfRow(l_pCreature->m_nAppearanceType));
        // Whatever its kind, the model the creature made carries the four settings.
        const CQDCAnimBase* l_pModel = l_pCreature->GetAnimBase();
        ASSERT_NE(l_pModel, nullptr);
        const float l_afSettings[CQDCModelSettings::kSettings] = {1850.0f, 6600.0f, 0.925f, 3.3f};
        for (int i = 0; i < CQDCModelSettings::kSettings; ++i) {
            EXPECT_FLOAT_EQ(l_pModel->m_afSettings[i], l_afSettings[i]) << "setting " << i;
        }
        // The model stands where the creature stands; a walker's model follows it.
        const Vector l_vModel = l_pBody->GetPosition();
        EXPECT_NEAR(l_vModel.x, l_pCreature->m_vPosition.x, 0.01f);
        EXPECT_NEAR(l_vModel.y, l_pCreature->m_vPosition.y, 0.01f);
    }
    // Those who stand still stand where the server's messages put them.
    for (const CQDPlaybackRecord& r_message : Received()) {
        l_pReader->OnMessage(r_message.m_aBytes.data(), static_cast<uint32_t>(r_message.m_aBytes.size()));
    }
    for (const char* l_pName : {"Old Tam"}) {
        CQDCCreature* l_pCreature = CreatureCalled(App(), l_pName);
        const SeenObject* l_pSeen = l_pReader->Object(l_pCreature->m_idSelf & ~kSentIdBit);
        ASSERT_NE(l_pSeen, nullptr) << l_pName;
        if (l_pCreature->GetPathPointCount() != 0) {
            continue;
        }
        const Vector l_vModel = l_pCreature->GetPartObject(CQDCAnimBase::kBodyPart)->GetPosition();
        EXPECT_NEAR(l_vModel.x, l_pSeen->position[0], 0.01f) << l_pName;
        EXPECT_NEAR(l_vModel.y, l_pSeen->position[1], 0.01f) << l_pName;
    }
}

TEST_F(ClientEndToEnd, YardCreaturesWithoutTheirModelStandWithoutOneAndTheLogNamesItOnce)
{
    ASSERT_NO_FATAL_FAILURE(RemoveFromInstallation(m_install, "c_demo"));
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Eve"));
    ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; })) << "no creature of the player";
    // The goblin at (22, 22) is seen from the yard's gate.
    ASSERT_TRUE(Message().SendMoveToPoint(App().GetModule()->GetCurrentArea()->m_idSelf, Vector{25.0f, 5.0f, 0.0f}, 0,
                                          1, 0, 1, kInvalidId));
    for (const char* l_pName : kYardCreatures) {
        ASSERT_TRUE(Play([&] { return CreatureCalled(App(), l_pName) != nullptr; }, 3 * kStepMs))
            << l_pName << " was never sent";
    }
    for (CQDCCreature* l_pCreature : YardCreatures(App())) {
        ASSERT_NE(l_pCreature, nullptr);
        SCOPED_TRACE(l_pCreature->m_pStats->GetFullName().CStr());
        Play([&] { return l_pCreature->GetPartObject(CQDCAnimBase::kBodyPart) != nullptr; }, 1000);
        if (l_pCreature->m_nAppearanceType == 0) {
            EXPECT_EQ(l_pCreature->GetPartObject(CQDCAnimBase::kBodyPart), nullptr);
        } else {
            EXPECT_NE(l_pCreature->GetPartObject(CQDCAnimBase::kBodyPart), nullptr);
        }
    }
    const std::string l_sLog = ClientLog();
    size_t l_nLines = 0;
    for (size_t l_nAt = l_sLog.find("c_demo"); l_nAt != std::string::npos; l_nAt = l_sLog.find("c_demo", l_nAt + 1)) {
        ++l_nLines;
    }
    EXPECT_EQ(l_nLines, 1u) << l_sLog;
    EXPECT_NE(l_sLog.find("the model c_demo does not load"), std::string::npos) << l_sLog;
}

}  // namespace qdv::test::client_e2e
