// A creature's voice: a row of the table "SOUNDSET", which names the voice's sound set file (ssf).
// VoiceSetFile reads the usable rows of the table once per use (VoiceSetNode each) and shows them
// through a VoiceSetFilter of gender and type; TdlgSoundSetSelect ("Sound Set Select") lists the
// filtered names, plays a click's voice from entry 34 on, and answers the name chosen.
//
// The creature sheet shows a creature's row by its label (GetEntryByRow with the by-row flag) and
// stores the row a label names (FindRowByLabel over all rows; -1 for none).
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CTavSoundSource;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TSoundSetFile;

struct VoiceSetNode {
    uint8_t Gender = 0;
    CTavString Label;
    int32_t Type = 0;
    CResRef ResRef;
    int32_t Row = -1;
};

class VoiceSetFilter {
public:
    void SetGender(uint8_t a_nGender) { m_gender = a_nGender; }
    void SetType(int32_t a_nType) { m_type = a_nType; }
    void Assign(const VoiceSetFilter& a_other) { *this = a_other; }
    bool Matches(const VoiceSetNode& a_node) const;

private:
    std::optional<uint8_t> m_gender;
    std::optional<int32_t> m_type;
};

class VoiceSetFile {
public:
    // Reads the usable rows of "SOUNDSET" (available with the installed expansions, a "STRREF"
    // above 0) and applies the current filter.
    void Load();
    // Takes a copy of the filter and applies it; the number of nodes.
    int32_t SetFilter(const VoiceSetFilter& a_filter);
    int32_t GetCount() const { return static_cast<int32_t>(m_filtered.size()); }
    // The node at a filtered position; null out of range.
    const VoiceSetNode* GetEntry(int32_t a_nPosition) const;
    // Without the flag the node at filtered position a_nKey, with it the first filtered node of
    // row a_nKey; null when there is none.
    const VoiceSetNode* GetEntryByRow(int32_t a_nKey, bool a_bByRow) const;
    // The row of the first (filtered, or with the flag every) node whose label is the text,
    // ignoring case; -1 when none. The filter is the same afterwards on every path.
    int32_t FindRowByLabel(const CTavString& a_sLabel, bool a_bAllRows);

private:
    void ApplyFilter();

    std::vector<std::unique_ptr<VoiceSetNode>> m_nodes;
    std::vector<int32_t> m_filtered;
    VoiceSetFilter m_filter;
};

class TdlgSoundSetSelect : public QDialog {
public:
    // The first entry a click on a new name plays; entries wrap after the last.
    static constexpr int32_t kFirstPreviewEntry = 34;
    static constexpr int32_t kLastEntry = 48;
    static constexpr int32_t kPreviewTries = 49;

    explicit TdlgSoundSetSelect(QWidget* a_pOwner);
    ~TdlgSoundSetSelect() override;
    TdlgSoundSetSelect(const TdlgSoundSetSelect&) = delete;
    TdlgSoundSetSelect& operator=(const TdlgSoundSetSelect&) = delete;

    // The text of the selected name; empty when none is selected.
    QString GetSelectedName() const;
    // Refills the list from the gender radios and the type combo.
    void Refresh();
    // A mouse press on the list: the selected name's voice, one entry further each press.
    void lbStrRefsMouseDown();

    // The filtered position whose set is read (-1 none) and the entry played next (-1 at first).
    int32_t LoadedSet = -1;
    int32_t EntryIndex = -1;
    std::unique_ptr<VoiceSetFile> Voices;
    std::unique_ptr<TSoundSetFile> SoundSet;
    std::unique_ptr<CTavSoundSource> Preview;

    QRadioButton* rbMale = nullptr;
    QRadioButton* rbFemale = nullptr;
    QRadioButton* rbMaleFemale = nullptr;
    QComboBox* cbTypes = nullptr;
    QListWidget* lbStrRefs = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    bool ReadSoundSet(const CResRef& a_cResRef);
};
