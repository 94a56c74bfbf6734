// CQDCSelectionSet: the creatures the player has selected together, kept by the client module in
// eleven numbered groups of object ids, one of which is current. Every creature of the current
// group wears a feedback ring; the game master's chooser mirrors the current group.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "math3d/vector.h"

class CQDCArea;
class CQDCCreature;
class CQDMessage;

class CQDCSelectionSet {
public:
    static constexpr int32_t kGroupCount = 11;
    // How Change treats the id.
    static constexpr int32_t kAdd = 0;
    static constexpr int32_t kRemove = 1;
    static constexpr int32_t kToggle = 2;
    // The game master's command that asks the server for the chooser entry of an object.
    static constexpr uint8_t kChooserEntryCommand = 40;

    // Empties every group and leaves none current.
    void Reset()
    {
        for (std::vector<uint32_t>& r_group : m_aGroups) {
            r_group.clear();
        }
        m_nCurrent = -1;
    }
    // The index of the current group, -1 for none.
    int32_t GetCurrentGroup() const { return m_nCurrent; }
    // The ids of the current group; empty while none is current.
    const std::vector<uint32_t>& GetCurrentIds() const;

    // The ids of the current group; with a_bInArea only those naming a creature in the client
    // module's current area.
    int32_t Count(int32_t a_bInArea) const;
    // The count of Count, then each counted id.
    void Write(CQDMessage& r_message, int32_t a_bInArea) const;
    bool Contains(uint32_t a_oidObject) const;
    // Modes kAdd, kRemove and kToggle; other modes change nothing. With feedback a removed creature
    // loses its ring and an added one gets it. Nothing without a current group.
    void Change(uint32_t a_oidObject, int32_t a_nMode, int32_t a_bFeedback);
    // The current group takes the ids (no rings change).
    void ReplaceCurrent(const std::vector<uint32_t>& a_ids);
    void ClearCurrent(int32_t a_bRemoveFeedback);
    // Groups 0 to 10; the old current group's rings come off and the new group's go on.
    void SelectGroup(int32_t a_nIndex, int32_t a_bUpdateChooser);
    // The creatures of the AI list standing inside the four corners (x and y only) join the group,
    // which becomes current; unless additive the group is emptied first.
    void BoxSelect(const Vector (&a_aCorners)[4], int32_t a_nIndex, int32_t a_bAdditive);
    // Rings for the current group and its entries selected in the chooser; with a_bUpdateChooser
    // the chooser's marks are cleared first.
    void Refresh(int32_t a_bUpdateChooser);
    void MarkInChooser() const;

    // The creature's ring: made once, placed at the creature and hung on its main part.
    static void AddFeedback(CQDCCreature* a_pCreature);
    static void RemoveFeedback(CQDCCreature* a_pCreature);
    // Whether the creature stands in the area: the area it was put into, or the area id it holds
    // (a creature the server adds is entered into its area's scene by id).
    static bool IsInArea(const CQDCCreature* a_pCreature, const CQDCArea* a_pArea);
    // Whether the point lies inside the four-cornered area, by the crossings of a ray from it.
    static bool IsInsideQuadrilateral(const Vector (&a_aCorners)[4], float a_fX, float a_fY);

    // Groups 0 to 10, each in selection order without duplicates.
    std::array<std::vector<uint32_t>, kGroupCount> m_aGroups;
    int32_t m_nCurrent = -1;

private:
    std::vector<uint32_t>* Current()
    {
        return m_nCurrent >= 0 ? &m_aGroups[static_cast<size_t>(m_nCurrent)] : nullptr;
    }
    void RemoveFeedbackOfGroup(const std::vector<uint32_t>& a_group) const;
};
