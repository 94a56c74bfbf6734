// The visual-effect list of CQDCObject: applying, removing, updating, re-attaching, hiding and showing the object's
// CQDCVisualEffect records, and the channel arbitration that lets one record with a nonzero priority show per channel.
//
// Arbitration of channel c, first pass from the head over the live records of c:
//   priority 0   -> shown (hidden again while it needs darkness the area does not give)
//   priority p>0 -> winner when p <= the smallest seen so far (so the later record wins a tie)
// second pass over the live records of c with a nonzero priority: the winner shows (a light that needs darkness waits
// interrupted in the light), every other one is hidden.
#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcobject.h"

namespace qdcobject_effects {

// Rows that mark the player's own creature; on anyone else they stay hidden.
bool IsPlayerOnlyRow(uint16_t a_nRow)
{
    // Row 182 and the rows 242 to 244 with both ends included, so 241 and 245 are ordinary rows.
    return a_nRow == 182 || (a_nRow >= 242 && a_nRow <= 244);
}

// Without a client app the answer is false for every object, so the player-only rows are then
// passed over everywhere.
bool IsPlayerCreature(const CQDCObject& a_object)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == a_object.m_idSelf;
}

// The area allows effects that need darkness while it is dark at the player. The test is made
// at most once per arbitration, and only when a record needs darkness.
class DarknessTest {
public:
    explicit DarknessTest(const CQDCObject& a_object) : m_object(a_object) {}
    bool Allowed()
    {
        // The answer starts at -1 for "not asked yet" and becomes 0 or 1 on the first call, so
        // both passes of one arbitration work with the same answer. An object without an area gets
        // 0, which keeps effects that need darkness out of sight.
        if (m_nAnswer < 0) {
            m_nAnswer = m_object.m_pArea != nullptr && m_object.m_pArea->IsDarkAtPlayer() != 0 ? 1 : 0;
        }
        return m_nAnswer == 1;
    }

private:
    // Borrowed, not owned: the test lives on the stack of ArbitrateVisualEffectChannel, and the
    // next arbitration builds a new one and asks the area again.
    const CQDCObject& m_object;
    int m_nAnswer = -1;
};

}  // namespace qdcobject_effects

namespace qoe = qdcobject_effects;

// Returns 0 only when the record cannot be loaded. A result of 1 means the record is in the list,
// not that it shows: it may lose its channel or wait for the object to be unhidden. Rows are not
// checked for duplicates, so applying a row twice gives two records.
int CQDCObject::ApplyVisualEffect(uint16_t a_nRow, int32_t a_bInstant, uint32_t a_oidSource, uint8_t a_nSourceNodeKind,
                                  uint8_t a_nTargetNodeKind, float a_fX, float a_fY, float a_fZ)
{
    auto l_pRecord = std::make_unique<CQDCVisualEffect>();
    if (l_pRecord->Load(a_nRow, a_bInstant, m_idSelf, a_oidSource, a_nSourceNodeKind, a_nTargetNodeKind,
                        Vector{a_fX, a_fY, a_fZ}) == 0) {
        l_pRecord->End();
        return 0;
    }
    // From here the list owns the record through a raw pointer; UpdateVisualEffects and
    // DeleteVisualEffects take it back into a unique_ptr to delete it.
    CQDCVisualEffect* l_pAdded = l_pRecord.release();
    m_lstVisualEffects.AddTail(l_pAdded);
    // On a hidden object the record is only stored, neither started nor attached. SetHidden(0)
    // later finds m_bStarted at 0 and does both.
    if (m_bHidden != 0 && a_nRow != CQDCVisualEffect::kRowWhileHidden) {
        return 1;
    }
    l_pAdded->Start();
    l_pAdded->AttachModels(0);
    // The record goes into the arbitration hidden, so the arbitration alone decides whether it
    // shows, and a record that loses on priority has nothing to take back.
    l_pAdded->Hide();
    ArbitrateVisualEffectChannel(l_pAdded->GetChannel(), l_pAdded);
    // Applying this row makes the other attached effects attach again. The 1 leaves out records of
    // the row itself, among them the one attached just above.
    if (a_nRow == CQDCVisualEffect::kRowReattach) {
        ReattachVisualEffects(1);
    }
    return 1;
}

// Stops the first live record of the row that is not already in cessation, so with duplicates a
// second call can reach the next one. Returns 0 when there is none.
int CQDCObject::RemoveVisualEffect(uint16_t a_nRow)
{
    CQDCVisualEffect* l_pFound = nullptr;
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->GetRow() == a_nRow && l_pRecord->IsFinished() == 0 && l_pRecord->IsInCessation() == 0) {
            l_pFound = l_pRecord;
            break;
        }
    }
    if (l_pFound == nullptr) {
        return 0;
    }
    const uint8_t l_nChannel = l_pFound->GetChannel();
    // Outside the beam channel, the last live record with a nonzero priority is hidden first. The
    // arbitration calls Show only on records that are not shown, so if this one wins, it goes
    // through Show again instead of being left as it was.
    if (l_nChannel != CQDCVisualEffect::kChannelBeam) {
        for (TavListPos l_pos = m_lstVisualEffects.GetTailPos(); l_pos != nullptr;
             m_lstVisualEffects.GetPrevious(l_pos)) {
            CQDCVisualEffect* l_pOther = m_lstVisualEffects.GetAtPos(l_pos);
            if (l_pOther != l_pFound && l_pOther->GetChannel() == l_nChannel && l_pOther->m_nPriority != 0 &&
                l_pOther->IsFinished() == 0) {
                if (l_pOther->m_bShown != 0) {
                    l_pOther->Hide();
                }
                break;
            }
        }
    }
    // Stop comes before the arbitration, which passes over the record if it is finished by then.
    // The record stays in the list; UpdateVisualEffects unlinks and deletes it once IsFinished
    // reports so.
    l_pFound->Stop(1);
    ArbitrateVisualEffectChannel(l_nChannel, l_pFound);
    return 1;
}

void CQDCObject::DeleteVisualEffects()
{
    // Each record is unlinked before End and deleted at the end of its turn, so the list never
    // holds a pointer to a deleted record.
    while (m_lstVisualEffects.Count() > 0) {
        std::unique_ptr<CQDCVisualEffect> l_pRecord(m_lstVisualEffects.RemoveHead());
        l_pRecord->End();
    }
}

void CQDCObject::UpdateVisualEffects()
{
    // A hidden object does not advance its effects. The explicit zero alpha is needed because
    // SetFadeState does nothing while the fade is locked, and for a creature perceived as
    // translucent it would leave an opacity of 0.5.
    if (m_bHidden != 0) {
        SetFadeState(kFadeHidden);
        SetAlpha(0.0f, kWholeModel);
        return;
    }
    TavListPos l_pos = m_lstVisualEffects.GetHeadPos();
    while (l_pos != nullptr) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        l_pRecord->Update(m_nFrameTimeStep);
        const uint8_t l_nChannel = l_pRecord->GetChannel();
        // Arbitrating after every update lets a change in the record, or in the darkness, take
        // effect in the same frame. The record may already be finished here; it is then ignored
        // although it is still linked.
        ArbitrateVisualEffectChannel(l_nChannel, l_pRecord);
        if (l_pRecord->IsFinished() == 0) {
            m_lstVisualEffects.GetNext(l_pos);
            continue;
        }
        // The end of a record that is not a duration effect is handled as in RemoveVisualEffect:
        // the last other live record with a priority is hidden, then the channel is arbitrated
        // again, so that a winner among them passes through Show.
        if (l_pRecord->m_bIsDuration == 0) {
            for (TavListPos l_back = m_lstVisualEffects.GetTailPos(); l_back != nullptr;
                 m_lstVisualEffects.GetPrevious(l_back)) {
                CQDCVisualEffect* l_pOther = m_lstVisualEffects.GetAtPos(l_back);
                if (l_pOther != l_pRecord && l_pOther->GetChannel() == l_nChannel && l_pOther->m_nPriority != 0 &&
                    l_pOther->IsFinished() == 0) {
                    if (l_pOther->m_bShown != 0) {
                        l_pOther->Hide();
                    }
                    break;
                }
            }
            ArbitrateVisualEffectChannel(l_nChannel, l_pRecord);
        }
        // The position must move on before the removal, since the removed node can no longer lead
        // to the next one. The models are released before the record is deleted.
        TavListPos l_finished = l_pos;
        m_lstVisualEffects.GetNext(l_pos);
        std::unique_ptr<CQDCVisualEffect> l_pGone(m_lstVisualEffects.Remove(l_finished));
        l_pGone->ReleaseModels();
    }
}

// Detaches and attaches again the live records that are attached now; records that were never
// attached are left alone. On a hidden object nothing is attached, the fade is set to hidden and
// the result is 0.
int CQDCObject::ReattachVisualEffects(int32_t a_bSkipReattachRow)
{
    if (m_bHidden != 0) {
        SetFadeState(kFadeHidden);
        SetAlpha(0.0f, kWholeModel);
        return 0;
    }
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->IsFinished() != 0 || l_pRecord->m_bAttached == 0 ||
            (a_bSkipReattachRow != 0 && l_pRecord->GetRow() == CQDCVisualEffect::kRowReattach)) {
            continue;
        }
        l_pRecord->DetachModels();
        l_pRecord->AttachModels(0);
    }
    return 1;
}

// Records are only told to stop and remain linked, so the later calls of UpdateVisualEffects do
// the removal.
void CQDCObject::StopVisualEffects()
{
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        m_lstVisualEffects.GetAtPos(l_pos)->Stop(1);
    }
}

void CQDCObject::ArbitrateVisualEffectChannel(uint8_t a_nChannel, CQDCVisualEffect* /*a_pRecord*/)
{
    // While the object is hidden, what shows is left as it is; the next arbitration after unhiding
    // settles it.
    if (m_bHidden != 0) {
        return;
    }
    const bool l_bPlayer = qoe::IsPlayerCreature(*this);
    qoe::DarknessTest l_darkness(*this);
    // With <= against a start of 255, even priority 255 can win. For priorities 3, 1, 1 from the
    // head, the smallest goes 3, 1, 1 and the third record wins.
    uint8_t l_nSmallest = 255;
    CQDCVisualEffect* l_pWinner = nullptr;
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->GetChannel() != a_nChannel || l_pRecord->IsFinished() != 0) {
            continue;
        }
        // Skipped here, such a row can never become the winner on another creature: with a
        // priority the second pass hides it, and without one it is simply not shown.
        if (qoe::IsPlayerOnlyRow(l_pRecord->GetRow()) && !l_bPlayer) {
            continue;
        }
        if (l_pRecord->m_nPriority != 0) {
            if (l_pRecord->m_nPriority <= l_nSmallest) {
                l_nSmallest = l_pRecord->m_nPriority;
                l_pWinner = l_pRecord;
            }
        } else if (l_pRecord->m_bNeedsDarkness != 0 && !l_darkness.Allowed()) {
            if (l_pRecord->m_bShown != 0) {
                l_pRecord->Hide();
            }
        } else if (l_pRecord->m_bShown == 0) {
            l_pRecord->Show();
        }
    }
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->GetChannel() != a_nChannel || l_pRecord->IsFinished() != 0 || l_pRecord->m_nPriority == 0) {
            continue;
        }
        if (l_pRecord != l_pWinner) {
            if (l_pRecord->m_bShown != 0) {
                l_pRecord->Hide();
            }
            continue;
        }
        if (a_nChannel == CQDCVisualEffect::kChannelLight) {
            if (l_pRecord->m_bNeedsDarkness != 0 && !l_darkness.Allowed()) {
                // Only a light that is showing and not yet armed is interrupted, so Stop(0) is not
                // repeated on each arbitration while the area stays bright.
                if (l_pRecord->m_bShown != 0 && l_pRecord->m_bStartArmed == 0) {
                    l_pRecord->Stop(0);
                }
                // A light waiting for the dark stays out of the scene, whatever Stop left.
                if (l_pRecord->m_bShown != 0) {
                    l_pRecord->Hide();
                }
                continue;
            }
            // An armed light is started before it is shown, which picks it up again once the
            // darkness it waited for is there.
            if (l_pRecord->m_bStartArmed != 0) {
                l_pRecord->Start();
            }
        }
        if (l_pRecord->m_bShown == 0) {
            l_pRecord->Show();
        }
    }
}

void CQDCObject::HideVisualEffects()
{
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->IsFinished() == 0 && l_pRecord->m_bAttached != 0) {
            l_pRecord->Hide();
        }
    }
}

// Shows the attached live records without looking at priorities. Records that lose their channel
// are hidden again by the next arbitration, which UpdateVisualEffects runs for each record.
void CQDCObject::ShowVisualEffects()
{
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->IsFinished() == 0 && l_pRecord->m_bAttached != 0) {
            l_pRecord->Show();
        }
    }
}

int CQDCObject::HasVisualEffect(uint16_t a_nRow) const
{
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        const CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->GetRow() == a_nRow && l_pRecord->IsFinished() == 0) {
            return 1;
        }
    }
    return 0;
}

// Unlike HasVisualEffect, this also returns a finished record that is still linked, and the one
// nearest the head among duplicates. The list keeps ownership, so the pointer must not be kept
// beyond the record's removal.
CQDCVisualEffect* CQDCObject::FindVisualEffect(uint16_t a_nRow) const
{
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->GetRow() == a_nRow) {
            return l_pRecord;
        }
    }
    return nullptr;
}

void CQDCObject::SetHidden(int32_t a_bHidden)
{
    m_bHidden = a_bHidden != 0 ? 1 : 0;
    if (m_bHidden != 0) {
        DisableShadowCasting();
        HideShadowBlob();
    } else {
        // This must be set before ApplyShadowSetup, because ShowShadowBlob does nothing unless the
        // flag is 1.
        m_bShadowsShown = 1;
        ApplyShadowSetup();
    }
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        if (l_pRecord->GetRow() == CQDCVisualEffect::kRowWhileHidden) {
            continue;
        }
        if (m_bHidden != 0) {
            l_pRecord->DetachModels();
            continue;
        }
        // Records applied while the object was hidden have not been started, so they start here
        // before their models are attached. Which of them shows is left to the next arbitration.
        if (l_pRecord->m_bStarted == 0) {
            l_pRecord->Start();
        }
        l_pRecord->AttachModels(0);
    }
}
