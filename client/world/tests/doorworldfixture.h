// The client world of the door, placeable and trigger tests: the effect world's models, scene and
// sounds, with door, placeable and light models of its own and small "GenericDoors", "DoorTypes",
// "Placeables", "placeableobjsnds" and "LightColor" tables.
#pragma once

#include <string>

#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "effectworldfixture.h"
#include "lumarin/part.h"

namespace qdv::test {

// A model of a root dummy, one further node and one looping animation per name.
inline std::string NamedAnimModel(const std::string& a_sName, const std::string& a_sNode,
                                  const std::vector<std::string>& a_anims)
{
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\n" + a_sNode + "endmodelgeom " + a_sName + "\n";
    for (const std::string& r_sAnim : a_anims) {
        l_s += "newanim " + r_sAnim + " " + a_sName + "\n length 1\n node dummy " + a_sName +
               "\n  parent NULL\n endnode\ndoneanim " + r_sAnim + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

class DoorWorldTest : public EffectWorldTest {
protected:
    DoorWorldTest()
    {
        WriteModel("q_door", NamedAnimModel("q_door", "node dummy sam\n parent q_door\nendnode\n",
                                            {"closed", "opened1", "opened2", "opening1", "opening2", "closing1",
                                             "closing2", "die", "destroyed", "dead"}));
        // The kept name "chest" gives the head node "chest_head_hit".
        WriteModel("plc_chest", NamedAnimModel("plc_chest",
                                               "node dummy chest_head_hit\n parent plc_chest\n position 0 0 1.25\n"
                                               "endnode\n",
                                               {"close", "open", "close2open", "open2close", "die", "dead"}));
        WriteModel("q_gore", NamedAnimModel("q_gore", "", {"close"}));
        // The engine names a model's top part "root" as well.
        WriteModel("fx_placeable01", "newmodel fx_placeable01\nbeginmodelgeom fx_placeable01\nnode dummy "
                                     "fx_placeable01\n parent NULL\n position 0 0 0.5\nendnode\nnode light "
                                     "lumarinlight01\n parent fx_placeable01\n color 1 1 1\n radius 5\nendnode\n"
                                     "endmodelgeom fx_placeable01\ndonemodel fx_placeable01\n");
        Tables().m_pGenericDoors = MakeTable("Label ModelName SoundAppType", {"Plain q_door 1", "Mute q_door ****"});
        Tables().m_pDoorTypes = MakeTable("Label Model SoundAppType", {"None **** ****", "Iron q_door 2"});
        Tables().m_pPlaceableobjsnds = MakeTable("Label Opened Closed Destroyed Used",
                                                 {"None **** **** **** ****", "Wood wd_open wd_close wd_break ****",
                                                  "Iron ir_open ir_close ir_break ir_use"});
        Tables().m_pPlaceables =
            MakeTable("Label ModelName LowGore SoundAppType LightColor LightOffsetX LightOffsetY LightOffsetZ "
                      "ShadowSize",
                      {"Chest plc_chest **** 2 **** **** **** **** 2", "Lamp plc_chest **** 1 1 0.5 **** **** 0",
                       "Gore plc_chest q_gore **** **** **** **** **** ****",
                       "Torch plc_chest **** **** 1 **** **** 2.0 1"});
        Tables().m_pLightColor = MakeTable("Label RED GREEN BLUE", {"Dark 0 0 0", "Warm 1 0.5 0.25"});
    }
    ~DoorWorldTest() override
    {
        // The area's lights and scenery go before the models they were made of.
        Area()->ReleasePlaceableLights();
        Area()->ReleaseStaticPlaceables();
        delete In().m_pOptions;
        In().m_pOptions = nullptr;
    }

    // A door of the generic or door-type row, with its model, listed in the AI list.
    CQDCDoor* MakeDoor(uint32_t a_nId, uint32_t a_nDoorType, uint32_t a_nGenericType)
    {
        CQDCDoor* l_pDoor = Make<CQDCDoor>(a_nId);
        l_pDoor->m_nAppearance = a_nDoorType;
        l_pDoor->m_nGenericType = a_nGenericType;
        EXPECT_EQ(l_pDoor->LoadModel(CResRef("q_door"), CQDCObject::kWholeModel), 1);
        l_pDoor->SetScene(AreaScene());
        AIList().AddObject(l_pDoor);
        return l_pDoor;
    }
    CQDCPlaceable* MakePlaceable(uint32_t a_nId, uint16_t a_nAppearance)
    {
        CQDCPlaceable* l_pPlaceable = Make<CQDCPlaceable>(a_nId, uint8_t{0});
        l_pPlaceable->m_nAppearance = a_nAppearance;
        EXPECT_EQ(l_pPlaceable->LoadModel(CResRef("plc_chest"), CQDCObject::kWholeModel), 1);
        l_pPlaceable->SetScene(AreaScene());
        AIList().AddObject(l_pPlaceable);
        return l_pPlaceable;
    }
    CQDClientOptions& Options()
    {
        if (In().m_pOptions == nullptr) {
            In().m_pOptions = new CQDClientOptions();
        }
        return *In().m_pOptions;
    }
    // The sounds asked for since the last look, by name.
    static std::vector<std::string> SoundsHeard()
    {
        std::vector<std::string> l_names;
        for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
            l_names.push_back(r_sound.m_cName.GetResRefStr().CStr());
        }
        ClearPlayedClientSounds();
        return l_names;
    }
    static Vector LightColour(Gob* a_pLight)
    {
        Part* l_pPart = a_pLight != nullptr ? a_pLight->FindPart(CQDCPlaceable::kLightPart) : nullptr;
        return l_pPart != nullptr && l_pPart->AsLight() != nullptr ? l_pPart->AsLight()->m_colour : Vector{-1, -1, -1};
    }
    static Vector RootPosition(Gob* a_pLight)
    {
        Vector l_vPosition{-1.0f, -1.0f, -1.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        if (a_pLight != nullptr) {
            a_pLight->GetPartTransform(CQDCPlaceable::kLightNode, &l_vPosition, &l_rotation);
        }
        return l_vPosition;
    }
};

}  // namespace qdv::test
