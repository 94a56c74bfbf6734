#include "qdtoolset/encounterdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/encountercreaturelist.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/help.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/scriptset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace encounterdialog_cpp {

constexpr int kEncounterPalette = 12;
constexpr uint16_t kScriptResType = 2009;
constexpr int32_t kStrRefCaption = 63838;
constexpr int32_t kStrRefNoCreatures = 67135;
constexpr int32_t kStrRefNoTemplate = 67127;
constexpr int32_t kStrRefNoName = 67126;
constexpr int32_t kStrRefNoCategory = 67083;
constexpr int32_t kStrRefInvalidResRef = 67085;
constexpr int32_t kStrRefResRefTaken = 57960;
constexpr int32_t kStrRefResRefTakenCaption = 57961;
constexpr int32_t kStrRefSpawnSingle = 7216;
constexpr int32_t kStrRefSpawnContinuous = 67134;

// The script-set keys of the five events, in the combos' order.
const ScriptSetKey kScriptKeys[TdlgEncounterEdit::kEventCount] = {
    {"OnEnter", 7229}, {"OnExhausted", 7230}, {"OnExit", 7231}, {"OnHeartbeat", 7232}, {"OnUserDefined", 2314},
};
const char* const kEventNames[TdlgEncounterEdit::kEventCount] = {"OnEnter", "OnExhausted", "OnExit", "OnHeartbeat",
                                                                 "OnUserDefined"};

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},       {7256, -1, -1},    {5197, 7205, 7206}, {67, 7207, 7208}, {7119, -1, -1},   {154, -1, -1},
    {-1, -1, 7122},     {7304, 7118, 7117}, {7123, -1, -1},    {-1, 7124, 7134}, {7210, -1, -1},   {7304, -1, 7113},
    {7212, -1, -1},     {7213, -1, -1},    {7214, -1, -1},     {7215, -1, -1},   {7211, -1, -1},   {2302, -1, -1},
    {7229, -1, -1},     {7230, -1, -1},    {7231, -1, -1},     {7232, -1, -1},   {7233, -1, -1},   {-1, 7276, 7277},
    {7304, 7276, 7278}, {7183, 7279, 7280}, {3748, -1, -1},    {3747, -1, -1},   {7120, -1, -1},   {7225, -1, -1},
    {7228, -1, -1},     {7224, -1, -1},    {7226, -1, -1},     {7223, -1, -1},   {7227, -1, -1},   {57991, -1, -1},
    {7128, 7129, 7129}, {7188, 7188, 7201}, {7922, 83315, 83314}, {7094, -1, -1},
};

template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

void CopyCreatures(const TQDEncounterCreatureList* a_pSource, TQDEncounterCreatureList& r_target)
{
    r_target.clear();
    if (a_pSource == nullptr) {
        return;
    }
    for (const auto& l_pEntry : *a_pSource) {
        auto l_pCopy = std::make_unique<TQDEncounterCreature>();
        l_pCopy->CopyFrom(*l_pEntry);
        r_target.push_back(std::move(l_pCopy));
    }
}

}  // namespace encounterdialog_cpp

TdlgEncounterEdit::TdlgEncounterEdit(QWidget* a_pOwner, TfrmFrame* a_pMainFrame, bool a_bCopy,
                                     TQDEncounterInstance* a_pInstance, const CResRef& a_cResRef)
    : QDialog(a_pOwner), m_pMainFrame(a_pMainFrame), m_pInstance(a_pInstance), m_bCopy(a_bCopy), m_cResRef(a_cResRef),
      m_pNameEditor(std::make_unique<TQDTLocEdit>()), m_pVarTable(std::make_unique<TQDScriptVariableTable>())
{
    using namespace encounterdialog_cpp;
    // 1.
    BuildControls();
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    fraCreatureList->LocalizeFrame();
    // 2. and 3.
    m_pMaxCreatures = new NumberEdit(eMaxCreatures, udMaxCreatures, 1, 8);
    m_pRecCreatures = new NumberEdit(eRecCreatures, udRecCreatures, 1, 8);
    m_pResetTime = new NumberEdit(eResetTime, udResetTime, 1, 32000);
    m_pRespawns = new NumberEdit(eRespawns, udRespawns, 0, 32000);
    // The coupling of the two counts runs after the field's own clamping: on leaving it, and on
    // Enter (this filter, installed later, sees the key first).
    for (QLineEdit* l_pEdit : {eMaxCreatures, eRecCreatures}) {
        l_pEdit->installEventFilter(this);
    }
    connect(eMaxCreatures, &QLineEdit::editingFinished, this, [this] { MaxCreaturesExit(); });
    connect(eRecCreatures, &QLineEdit::editingFinished, this, [this] { RecCreaturesExit(); });
    connect(udMaxCreatures, &QSpinBox::valueChanged, this, [this](int a_nValue) {
        if (m_pRecCreatures->Value() > a_nValue) {
            m_pRecCreatures->SetValue(a_nValue);
        }
    });
    connect(udRecCreatures, &QSpinBox::valueChanged, this, [this](int a_nValue) {
        if (m_pMaxCreatures->Value() < a_nValue) {
            m_pMaxCreatures->SetValue(a_nValue);
        }
    });
    pcMain->setCurrentWidget(tsBasic);
    m_pNameEditor->AttachEdit(eLocName);
    m_pNameEditor->AttachButton(bLocName);
    m_pPaletteChooser = std::make_unique<TdlgPaletteChooser>(this);
    m_pPaletteChooser->LoadPalette(kEncounterPalette);
    SetPaletteCategory(255);
    // 4.
    RefillScripts();
    cbSpawnOption->addItem(TavToQString(GetTlkString(kStrRefSpawnSingle)));
    cbSpawnOption->addItem(TavToQString(GetTlkString(kStrRefSpawnContinuous)));
    // 5.
    FillDifficulties();
    FillFactions();
    fraCreatureList->SetCreatureList(&m_creatures);
    fraCreatureList->SetMainWindow(m_pMainFrame);
    bUpdateInstancesInArea->hide();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_pInstance != nullptr) {
        // 6.
        bOK->setEnabled(true);
        lPaletteCategory->hide();
        ePaletteCategory->hide();
        bPaletteCategory->hide();
        LoadFromEncounter(*m_pInstance);
    } else if (m_cResRef.IsValid()) {
        // 7.
        const CTavString l_sName = m_cResRef.GetResRefStr();
        m_pReference = std::make_unique<TQDEncounterTemplate>();
        m_pWorking = std::make_unique<TQDEncounterTemplate>();
        m_pReference->Load(l_sName, kResType);
        m_pWorking->Load(l_sName, kResType);
        SetPaletteCategory(static_cast<uint8_t>(m_pWorking->m_nPaletteID));
        LoadFromEncounter(*m_pWorking);
        if (m_bCopy) {
            CResRef l_cNew;
            if (g_pTavResMan != nullptr &&
                g_pTavResMan->GetNewResRef(CResRef(StripReservedPrefix(l_sName).CStr()), kResType, l_cNew) != 0) {
                m_cResRef = l_cNew;
                m_pWorking->TemplateResRef = l_cNew;
            }
            eTemplate->setText(TavToQString(m_cResRef.GetResRefStr()));
            eTemplate->setReadOnly(false);
        } else {
            bUpdateInstancesInArea->show();
        }
    } else {
        // 8.
        m_pReference = std::make_unique<TQDEncounterTemplate>();
        m_pWorking = std::make_unique<TQDEncounterTemplate>();
        m_pReference->Reset();
        m_pWorking->Reset();
        LoadFromEncounter(*m_pWorking);
        CResRef l_cNew;
        if (g_pTavResMan != nullptr && g_pTavResMan->GetNewResRef(CResRef("ENCOUNTER"), kResType, l_cNew) != 0) {
            m_cResRef = l_cNew;
        }
        m_pWorking->TemplateResRef = m_cResRef;
        eTemplate->setText(TavToQString(m_cResRef.GetResRefStr()));
        eTemplate->setReadOnly(false);
        m_pNameEditor->SetText(m_cResRef.GetResRefStr());
    }
    QApplication::restoreOverrideCursor();
}

TdlgEncounterEdit::~TdlgEncounterEdit() = default;

void TdlgEncounterEdit::BuildControls()
{
    using namespace encounterdialog_cpp;
    setObjectName(QStringLiteral("dlgEncounterEdit"));
    setWindowTitle(QStringLiteral("dlgEncounterEdit"));
    setModal(true);
    qdv::forms::SetTag(this, 1);
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    l_pLayout->addWidget(pcMain, 1);
    tsBasic = Tagged(new QWidget(), 4, "tsBasic");
    tsCreatureList = Tagged(new QWidget(), 16, "tsCreatureList");
    tsEvents = Tagged(new QWidget(), 17, "tsEvents");
    tsAdvanced = Tagged(new QWidget(), 28, "tsAdvanced");
    tsComments = Tagged(new QWidget(), 39, "tsComments");
    pcMain->addTab(tsBasic, QStringLiteral("Basic"));
    pcMain->addTab(tsCreatureList, QStringLiteral("Creature List"));
    pcMain->addTab(tsEvents, QStringLiteral("Events"));
    pcMain->addTab(tsAdvanced, QStringLiteral("Advanced"));
    pcMain->addTab(tsComments, QStringLiteral("Comments"));

    auto* l_pBasic = new QGridLayout(tsBasic);
    eLocName = Tagged(new QLineEdit(tsBasic), 6, "eLocName");
    bLocName = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 7, "bLocName");
    eTag = Tagged(new QLineEdit(tsBasic), 9, "eTag");
    eTag->setMaxLength(32);
    lPaletteCategory = Tagged(new QLabel(QStringLiteral("Category"), tsBasic), 10, "lPaletteCategory");
    ePaletteCategory = Tagged(new QLineEdit(tsBasic), 0, "ePaletteCategory");
    ePaletteCategory->setReadOnly(true);
    bPaletteCategory = Tagged(new QPushButton(QStringLiteral("..."), tsBasic), 11, "bPaletteCategory");
    cbDifficulty = Tagged(new QComboBox(tsBasic), 0, "cbDifficulty");
    eMaxCreatures = Tagged(new QLineEdit(tsBasic), 0, "eMaxCreatures");
    udMaxCreatures = Tagged(new QSpinBox(tsBasic), 0, "udMaxCreatures");
    eRecCreatures = Tagged(new QLineEdit(tsBasic), 0, "eRecCreatures");
    udRecCreatures = Tagged(new QSpinBox(tsBasic), 0, "udRecCreatures");
    cbSpawnOption = Tagged(new QComboBox(tsBasic), 0, "cbSpawnOption");
    int l_nRow = 0;
    const auto l_row = [&](QLabel* a_pLabel, QWidget* a_pField, QWidget* a_pExtra) {
        l_pBasic->addWidget(a_pLabel, l_nRow, 0);
        l_pBasic->addWidget(a_pField, l_nRow, 1, 1, a_pExtra != nullptr ? 1 : 2);
        if (a_pExtra != nullptr) {
            l_pBasic->addWidget(a_pExtra, l_nRow, 2);
        }
        ++l_nRow;
    };
    l_row(Tagged(new QLabel(QStringLiteral("Name"), tsBasic), 5, "lLocName"), eLocName, bLocName);
    l_row(Tagged(new QLabel(QStringLiteral("Tag"), tsBasic), 8, "lTag"), eTag, nullptr);
    l_row(lPaletteCategory, ePaletteCategory, bPaletteCategory);
    l_row(Tagged(new QLabel(QStringLiteral("Difficulty"), tsBasic), 12, "lDifficulty"), cbDifficulty, nullptr);
    l_row(Tagged(new QLabel(QStringLiteral("Maximum Creatures"), tsBasic), 13, "lMaxCreatures"), eMaxCreatures,
          udMaxCreatures);
    l_row(Tagged(new QLabel(QStringLiteral("Minimum Creatures"), tsBasic), 14, "lRecCreatures"), eRecCreatures,
          udRecCreatures);
    l_row(Tagged(new QLabel(QStringLiteral("Spawn Option"), tsBasic), 15, "lSpawnOption"), cbSpawnOption, nullptr);
    for (QLineEdit* l_pEdit : {eMaxCreatures, eRecCreatures}) {
        l_pEdit->setMaxLength(8);
    }

    auto* l_pCreatures = new QVBoxLayout(tsCreatureList);
    pCreatureListFrame = Tagged(new QWidget(tsCreatureList), 0, "pCreatureListFrame");
    l_pCreatures->addWidget(pCreatureListFrame);
    auto* l_pFrameLayout = new QVBoxLayout(pCreatureListFrame);
    l_pFrameLayout->setContentsMargins(0, 0, 0, 0);
    fraCreatureList = new TfraEncounterCreatureList(pCreatureListFrame);
    l_pFrameLayout->addWidget(fraCreatureList);

    auto* l_pEvents = new QGridLayout(tsEvents);
    for (int i = 0; i < kEventCount; ++i) {
        const QByteArray l_sName = QByteArray(kEventNames[i]);
        l_pEvents->addWidget(Tagged(new QLabel(QString::fromLatin1(kEventNames[i]), tsEvents), 18 + i,
                                    ("st" + l_sName).constData()),
                             i, 0);
        cbEvents[i] = Tagged(new QComboBox(tsEvents), 23, ("cb" + l_sName).constData());
        cbEvents[i]->setEditable(true);
        cbEvents[i]->lineEdit()->setMaxLength(16);
        bBrowse[i] = Tagged(new QPushButton(QStringLiteral("..."), tsEvents), 24, ("bBrowse" + l_sName).constData());
        bEdit[i] = Tagged(new QPushButton(QStringLiteral("Edit"), tsEvents), 25, ("bEdit" + l_sName).constData());
        l_pEvents->addWidget(cbEvents[i], i, 1);
        l_pEvents->addWidget(bBrowse[i], i, 2);
        l_pEvents->addWidget(bEdit[i], i, 3);
        connect(cbEvents[i], &QComboBox::editTextChanged, this, [this, i] { ValidateResRefCombo(cbEvents[i]); });
        connect(bBrowse[i], &QPushButton::clicked, this, [this, i] { bBrowseClick(i); });
        connect(bEdit[i], &QPushButton::clicked, this, [this, i] { bEditClick(i); });
    }
    bLoadScriptSet = Tagged(new QPushButton(QStringLiteral("Load Script Set"), tsEvents), 26, "bLoadScriptSet");
    bSaveScriptSet = Tagged(new QPushButton(QStringLiteral("Save Script Set"), tsEvents), 27, "bSaveScriptSet");
    l_pEvents->addWidget(bLoadScriptSet, kEventCount, 1);
    l_pEvents->addWidget(bSaveScriptSet, kEventCount, 2, 1, 2);

    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    xbActive = Tagged(new QCheckBox(tsAdvanced), 0, "xbActive");
    xbPlayerTriggeredOnly = Tagged(new QCheckBox(tsAdvanced), 0, "xbPlayerTriggeredOnly");
    cbFaction = Tagged(new QComboBox(tsAdvanced), 0, "cbFaction");
    lReset = Tagged(new QLabel(QStringLiteral("Encounter Resets"), tsAdvanced), 32, "lReset");
    xbReset = Tagged(new QCheckBox(tsAdvanced), 0, "xbReset");
    lResetTime = Tagged(new QLabel(QStringLiteral("Reset Time"), tsAdvanced), 33, "lResetTime");
    eResetTime = Tagged(new QLineEdit(tsAdvanced), 0, "eResetTime");
    udResetTime = Tagged(new QSpinBox(tsAdvanced), 0, "udResetTime");
    lRespawns = Tagged(new QLabel(QStringLiteral("Number of times to respawn"), tsAdvanced), 34, "lRespawns");
    eRespawns = Tagged(new QLineEdit(tsAdvanced), 0, "eRespawns");
    udRespawns = Tagged(new QSpinBox(tsAdvanced), 0, "udRespawns");
    lRespawnInfinite = Tagged(new QLabel(QStringLiteral("Infinite Respawn"), tsAdvanced), 35, "lRespawnInfinite");
    xbRespawnInfinite = Tagged(new QCheckBox(tsAdvanced), 0, "xbRespawnInfinite");
    eTemplate = Tagged(new QLineEdit(tsAdvanced), 0, "eTemplate");
    eTemplate->setMaxLength(16);
    eTemplate->setReadOnly(true);
    bUpdateInstancesInArea = Tagged(new QPushButton(QStringLiteral("Update instances in current area"), tsAdvanced), 37,
                                    "bUpdateInstancesInArea");
    bVariables = Tagged(new QPushButton(QStringLiteral("Variables..."), tsAdvanced), 38, "bVariables");
    for (QLineEdit* l_pEdit : {eResetTime, eRespawns}) {
        l_pEdit->setMaxLength(8);
    }
    int l_nLine = 0;
    const auto l_line = [&](QLabel* a_pLabel, QWidget* a_pField, QWidget* a_pExtra) {
        l_pAdvanced->addWidget(a_pLabel, l_nLine, 0);
        l_pAdvanced->addWidget(a_pField, l_nLine, 1);
        if (a_pExtra != nullptr) {
            l_pAdvanced->addWidget(a_pExtra, l_nLine, 2);
        }
        ++l_nLine;
    };
    l_line(Tagged(new QLabel(QStringLiteral("Active"), tsAdvanced), 29, "lActive"), xbActive, nullptr);
    l_line(Tagged(new QLabel(QStringLiteral("Player Triggered Only"), tsAdvanced), 30, "lPlayerTriggeredOnly"),
           xbPlayerTriggeredOnly, nullptr);
    l_line(Tagged(new QLabel(QStringLiteral("Faction"), tsAdvanced), 31, "lFaction"), cbFaction, nullptr);
    l_line(lReset, xbReset, nullptr);
    l_line(lResetTime, eResetTime, udResetTime);
    l_line(lRespawns, eRespawns, udRespawns);
    l_line(lRespawnInfinite, xbRespawnInfinite, nullptr);
    l_line(Tagged(new QLabel(QStringLiteral("Template"), tsAdvanced), 36, "lTemplate"), eTemplate, nullptr);
    l_pAdvanced->addWidget(bUpdateInstancesInArea, l_nLine, 0, 1, 2);
    l_pAdvanced->addWidget(bVariables, l_nLine, 2);

    auto* l_pComments = new QVBoxLayout(tsComments);
    mComments = Tagged(new QPlainTextEdit(tsComments), 0, "mComments");
    l_pComments->addWidget(mComments);

    auto* l_pButtons = new QHBoxLayout();
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 2, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 3, "bCancel");
    bOK->setDefault(true);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);

    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    connect(cbDifficulty, &QComboBox::currentIndexChanged, this, [this] { cbDifficultyChange(); });
    connect(cbSpawnOption, &QComboBox::currentIndexChanged, this, [this] { cbSpawnOptionChange(); });
    connect(xbReset, &QCheckBox::clicked, this, [this] { xbResetClick(); });
    connect(xbRespawnInfinite, &QCheckBox::clicked, this, [this] { xbRespawnInfiniteClick(); });
    connect(bLoadScriptSet, &QPushButton::clicked, this, [this] { bLoadScriptSetClick(); });
    connect(bSaveScriptSet, &QPushButton::clicked, this, [this] { bSaveScriptSetClick(); });
    connect(bPaletteCategory, &QPushButton::clicked, this, [this] { bPaletteCategoryClick(); });
    connect(bVariables, &QPushButton::clicked, this, [this] { bVariablesClick(); });
    connect(bUpdateInstancesInArea, &QPushButton::clicked, this, [this] { bUpdateInstancesInAreaClick(); });
    connect(eTag, &QLineEdit::textEdited, this, [this] { ValidateTagEdit(eTag); });
    connect(eTemplate, &QLineEdit::textEdited, this, [this] {
        ValidateResRefEdit(eTemplate);
        if (m_pInstance == nullptr) {
            const int l_nLength = static_cast<int>(eTemplate->text().size());
            bOK->setEnabled(l_nLength >= 1 && l_nLength <= 16);
        }
    });
}

bool TdlgEncounterEdit::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if ((a_pWatched == eMaxCreatures || a_pWatched == eRecCreatures) && a_pEvent->type() == QEvent::KeyPress) {
        const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
        if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
            if (a_pWatched == eMaxCreatures) {
                m_pMaxCreatures->Exit();
                MaxCreaturesExit();
            } else {
                m_pRecCreatures->Exit();
                RecCreaturesExit();
            }
            return true;
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

void TdlgEncounterEdit::MaxCreaturesExit()
{
    const int32_t l_nMaximum = m_pMaxCreatures->Value();
    if (m_pRecCreatures->Value() > l_nMaximum) {
        m_pRecCreatures->SetValue(l_nMaximum);
    }
}

void TdlgEncounterEdit::RecCreaturesExit()
{
    const int32_t l_nMinimum = m_pRecCreatures->Value();
    if (m_pMaxCreatures->Value() < l_nMinimum) {
        m_pMaxCreatures->SetValue(l_nMinimum);
    }
}

void TdlgEncounterEdit::RefillScripts()
{
    for (QComboBox* l_pCombo : cbEvents) {
        FillWithModuleResources(l_pCombo, encounterdialog_cpp::kScriptResType);
    }
}

void TdlgEncounterEdit::FillDifficulties()
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("EncDifficulty"));
    const QSignalBlocker l_block(cbDifficulty);
    cbDifficulty->clear();
    const int32_t l_nRows = l_pTable != nullptr ? l_pTable->m_nNumRows : 0;
    m_difficultyValues.assign(static_cast<size_t>(std::max<int32_t>(l_nRows, 0)), 0);
    for (int32_t r = 0; r < l_nRows; ++r) {
        int32_t l_nStrRef = -1;
        int32_t l_nValue = 0;
        l_pTable->GetINTEntry(r, CTavString("STRREF"), l_nStrRef);
        l_pTable->GetINTEntry(r, CTavString("VALUE"), l_nValue);
        cbDifficulty->addItem(TavToQString(GetTlkString(l_nStrRef)));
        m_difficultyValues[static_cast<size_t>(r)] = l_nValue;
    }
}

void TdlgEncounterEdit::FillFactions()
{
    FactionSystem l_factions;
    l_factions.Load();
    cbFaction->clear();
    std::vector<int32_t> l_ids;
    l_factions.GetFactions(&l_ids);
    // Faction 0 is the player's: an encounter never spawns into it.
    for (size_t i = 1; i < l_ids.size(); ++i) {
        cbFaction->addItem(TavToQString(l_factions.GetFactionName(l_ids[i])));
    }
}

void TdlgEncounterEdit::SetPaletteCategory(uint8_t a_nCategory)
{
    m_nPaletteCategory = a_nCategory;
    ePaletteCategory->setText(TavToQString(m_pPaletteChooser->GetCategoryName(a_nCategory)));
}

const CTavLocString& TdlgEncounterEdit::LocalizedName() const
{
    return m_pNameEditor->LocString();
}

int TdlgEncounterEdit::ShowModal()
{
    RecreateHelpWindow();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

void TdlgEncounterEdit::LoadFromEncounter(const TQDEncounter& a_encounter)
{
    // 1.
    m_pNameEditor->SetLocString(a_encounter.LocalizedName);
    eTag->setText(TavToQString(a_encounter.Tag));
    eTemplate->setText(TavToQString(a_encounter.TemplateResRef.GetResRefStr()));
    mComments->setPlainText(TavToQString(a_encounter.Comment));
    xbActive->setChecked(a_encounter.Active != 0);
    // 2.
    {
        const QSignalBlocker l_block(cbDifficulty);
        cbDifficulty->setCurrentIndex(a_encounter.DifficultyIndex < cbDifficulty->count() ? a_encounter.DifficultyIndex
                                                                                           : -1);
    }
    cbDifficultyChange();
    // 3.
    const int l_nFaction = static_cast<int>(a_encounter.Faction) - 1;
    cbFaction->setCurrentIndex(l_nFaction >= 0 && l_nFaction < cbFaction->count() ? l_nFaction : -1);
    m_pMaxCreatures->SetValue(a_encounter.MaxCreatures);
    // 4.
    const CResRef* const l_events[kEventCount] = {&a_encounter.OnEntered, &a_encounter.OnExhausted, &a_encounter.OnExit,
                                                  &a_encounter.OnHeartbeat, &a_encounter.OnUserDefined};
    for (int i = 0; i < kEventCount; ++i) {
        cbEvents[i]->setEditText(TavToQString(l_events[i]->GetResRefStr()));
    }
    // 5.
    xbPlayerTriggeredOnly->setChecked(a_encounter.PlayerOnly != 0);
    xbReset->setChecked(a_encounter.m_bReset != 0);
    m_pResetTime->SetValue(a_encounter.ResetTime);
    // 6.
    if (a_encounter.Respawns == -1) {
        m_pRespawns->SetValue(0);
        xbRespawnInfinite->setChecked(true);
    } else {
        m_pRespawns->SetValue(a_encounter.Respawns);
        xbRespawnInfinite->setChecked(false);
    }
    // 7.
    {
        const QSignalBlocker l_block(cbSpawnOption);
        cbSpawnOption->setCurrentIndex(a_encounter.SpawnOption >= 0 && a_encounter.SpawnOption < cbSpawnOption->count()
                                           ? a_encounter.SpawnOption
                                           : -1);
    }
    ResetRule();
    // 8.
    m_pRecCreatures->SetValue(a_encounter.RecCreatures);
    encounterdialog_cpp::CopyCreatures(a_encounter.m_lCreatures.get(), m_creatures);
    fraCreatureList->ShowCreatures(&m_creatures);
    if (a_encounter.m_pVarTable != nullptr) {
        m_pVarTable->CopyFrom(*a_encounter.m_pVarTable);
    } else {
        m_pVarTable->Clear();
    }
}

void TdlgEncounterEdit::SaveToEncounter(TQDEncounter& r_encounter) const
{
    r_encounter.LocalizedName = m_pNameEditor->LocString();
    r_encounter.Tag = QStringToTav(eTag->text());
    r_encounter.TemplateResRef = CResRef(QStringToTav(eTemplate->text()).CStr());
    r_encounter.Comment = QStringToTav(mComments->toPlainText());
    r_encounter.Active = xbActive->isChecked() ? 1 : 0;
    r_encounter.Difficulty = m_nDifficulty;
    r_encounter.DifficultyIndex = cbDifficulty->currentIndex();
    r_encounter.Faction = static_cast<uint32_t>(cbFaction->currentIndex() + 1);
    r_encounter.MaxCreatures = m_pMaxCreatures->Value();
    r_encounter.PlayerOnly = xbPlayerTriggeredOnly->isChecked() ? 1 : 0;
    r_encounter.RecCreatures = m_pRecCreatures->Value();
    CResRef* const l_events[kEventCount] = {&r_encounter.OnEntered, &r_encounter.OnExhausted, &r_encounter.OnExit,
                                            &r_encounter.OnHeartbeat, &r_encounter.OnUserDefined};
    for (int i = 0; i < kEventCount; ++i) {
        *l_events[i] = CResRef(QStringToTav(cbEvents[i]->currentText()).CStr());
    }
    r_encounter.m_bReset = xbReset->isChecked() ? 1 : 0;
    r_encounter.ResetTime = m_pResetTime->Value();
    r_encounter.Respawns = xbRespawnInfinite->isChecked() ? -1 : m_pRespawns->Value();
    r_encounter.SpawnOption = cbSpawnOption->currentIndex();
    if (r_encounter.m_lCreatures == nullptr) {
        r_encounter.m_lCreatures = std::make_unique<TQDEncounterCreatureList>();
    }
    encounterdialog_cpp::CopyCreatures(&m_creatures, *r_encounter.m_lCreatures);
    if (r_encounter.m_pVarTable == nullptr) {
        r_encounter.m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    }
    r_encounter.m_pVarTable->CopyFrom(*m_pVarTable);
}

void TdlgEncounterEdit::cbDifficultyChange()
{
    const int l_nRow = cbDifficulty->currentIndex();
    if (l_nRow >= 0 && static_cast<size_t>(l_nRow) < m_difficultyValues.size()) {
        m_nDifficulty = m_difficultyValues[static_cast<size_t>(l_nRow)];
    }
}

void TdlgEncounterEdit::cbSpawnOptionChange()
{
    ResetRule();
}

void TdlgEncounterEdit::ResetRule()
{
    const bool l_bSingle = cbSpawnOption->currentIndex() == 0;
    xbReset->setEnabled(l_bSingle);
    lReset->setEnabled(l_bSingle);
    ResetSettingsRule(xbReset->isChecked() && l_bSingle);
}

void TdlgEncounterEdit::ResetSettingsRule(bool a_bEnabled)
{
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lResetTime, eResetTime, udResetTime, xbRespawnInfinite,
                                                               lRespawnInfinite}) {
        l_pControl->setEnabled(a_bEnabled);
    }
    const bool l_bCount = a_bEnabled && !xbRespawnInfinite->isChecked();
    lRespawns->setEnabled(l_bCount);
    m_pRespawns->SetEnabled(l_bCount);
}

void TdlgEncounterEdit::xbResetClick()
{
    ResetSettingsRule(xbReset->isChecked());
}

void TdlgEncounterEdit::xbRespawnInfiniteClick()
{
    const bool l_bCount = !xbRespawnInfinite->isChecked();
    lRespawns->setEnabled(l_bCount);
    m_pRespawns->SetEnabled(l_bCount);
}

void TdlgEncounterEdit::bBrowseClick(int a_nEvent)
{
    const TResourceFill l_fill = [this](QWidget*, const QStringList&) { RefillScripts(); };
    BrowseResourceForCombo(this, cbEvents[a_nEvent], encounterdialog_cpp::kScriptResType, QString(), l_fill, this);
    RefillScripts();
}

void TdlgEncounterEdit::bEditClick(int a_nEvent)
{
    QComboBox* l_pCombo = cbEvents[a_nEvent];
    EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, [this] { RefillScripts(); });
}

void TdlgEncounterEdit::bLoadScriptSetClick()
{
    const QString l_sFile = AskScriptSetToLoad(this);
    if (!l_sFile.isEmpty()) {
        LoadScriptSet(l_sFile);
    }
}

void TdlgEncounterEdit::bSaveScriptSetClick()
{
    const QString l_sFile = AskScriptSetToSave(this);
    if (!l_sFile.isEmpty()) {
        SaveScriptSet(l_sFile);
    }
}

void TdlgEncounterEdit::LoadScriptSet(const QString& a_sFile)
{
    using namespace encounterdialog_cpp;
    const TPropertySet l_set(QStringToTav(a_sFile));
    const std::vector<ScriptSetKey> l_keys(std::begin(kScriptKeys), std::end(kScriptKeys));
    ReadScriptSet(l_set, l_keys, [this](size_t a_nIndex, const CTavString& a_sValue) {
        cbEvents[a_nIndex]->setEditText(TavToQString(a_sValue));
    });
}

bool TdlgEncounterEdit::SaveScriptSet(const QString& a_sFile)
{
    using namespace encounterdialog_cpp;
    TPropertySet l_set(QStringToTav(a_sFile));
    const std::vector<ScriptSetKey> l_keys(std::begin(kScriptKeys), std::end(kScriptKeys));
    WriteScriptSet(l_set, l_keys, [this](size_t a_nIndex) { return QStringToTav(cbEvents[a_nIndex]->currentText()); });
    return SaveScriptSetReporting(this, l_set);
}

void TdlgEncounterEdit::Refuse(int32_t a_nText, int32_t a_nCaption)
{
    qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(a_nText)),
                                          TavToQString(GetTlkString(a_nCaption)), qdv::forms::Icon::kWarning,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

bool TdlgEncounterEdit::Validate()
{
    using namespace encounterdialog_cpp;
    // Every failed check is shown, not only the first.
    bool l_bValid = true;
    if (m_creatures.empty()) {
        Refuse(kStrRefNoCreatures, kStrRefCaption);
        l_bValid = false;
    }
    if (eTemplate->text().isEmpty() && m_pInstance == nullptr) {
        Refuse(kStrRefNoTemplate, kStrRefCaption);
        l_bValid = false;
    }
    if (eLocName->text().isEmpty()) {
        Refuse(kStrRefNoName, kStrRefCaption);
        l_bValid = false;
    }
    return l_bValid;
}

void TdlgEncounterEdit::bOKClick()
{
    using namespace encounterdialog_cpp;
    setResult(0);
    if (!Validate()) {
        return;
    }
    if (m_pInstance != nullptr) {
        SaveToEncounter(*m_pInstance);
        accept();
        return;
    }
    if (m_nPaletteCategory == 255) {
        qdv::forms::CPrompter::Current().Show(this, TavToQString(GetTlkString(kStrRefNoCategory)),
                                              TavToQString(GetTlkString(kStrRefCaption)), qdv::forms::Icon::kNone,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return;
    }
    SaveToEncounter(*m_pWorking);
    m_pWorking->m_sDisplayName = m_pNameEditor->GetText();
    if (m_bCopy && g_pTavResMan != nullptr &&
        g_pTavResMan->Exists(m_pWorking->TemplateResRef, kResType, nullptr) != 0) {
        Refuse(kStrRefResRefTaken, kStrRefResRefTakenCaption);
        return;
    }
    if (SaveBlueprint(*m_pWorking)) {
        accept();
    }
}

bool TdlgEncounterEdit::SaveBlueprint(TQDEncounterTemplate& r_blueprint)
{
    using namespace encounterdialog_cpp;
    // 1.
    const CTavString l_sTyped = QStringToTav(eTemplate->text());
    CResRef l_cValid = MakeValidResRef(l_sTyped, 0, CTavString("encounter"));
    if (!(l_cValid.GetResRefStr() == l_sTyped)) {
        if (!qdv::forms::CPrompter::Current().YesNo(this, TavToQString(GetTlkString(kStrRefInvalidResRef)),
                                                    TavToQString(GetTlkString(kStrRefCaption)))) {
            return false;
        }
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cValid, kResType, nullptr) != 0) {
            CResRef l_cFree;
            if (g_pTavResMan->GetNewResRef(l_cValid, kResType, l_cFree) != 0) {
                l_cValid = l_cFree;
            }
        }
        eTemplate->setText(TavToQString(l_cValid.GetResRefStr()));
    }
    r_blueprint.TemplateResRef = l_cValid;
    // 2.
    int32_t l_nNameIsFree = 1;
    if (!ConfirmReservedResRefPrefix(l_cValid, false, l_nNameIsFree)) {
        return false;
    }
    // 3. The path holds a valid resource name only, under the work folder as it is now.
    const std::string l_sPath = GetWorkFolderFile(l_cValid.GetResRefStr() + ".UTE");
    r_blueprint.SetResType(kResType);
    r_blueprint.m_nPaletteID = m_nPaletteCategory;
    if (m_bCopy && !l_sPath.empty()) {
        QFile::remove(QString::fromStdString(l_sPath));
    }
    // 4.
    const bool l_bWritten = !l_sPath.empty() && r_blueprint.Save(CTavString(l_sPath.c_str())) != 0;
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    // 5.
    if (!l_bWritten || !QFileInfo::exists(QString::fromStdString(l_sPath))) {
        ReportBlueprintSaveFailure(this, l_cValid, kResType, true);
        m_cResRef = CResRef();
        return false;
    }
    m_cResRef = l_cValid;
    return true;
}

void TdlgEncounterEdit::bCancelClick()
{
    reject();
}

TGITFile* TdlgEncounterEdit::AreaFile() const
{
    if (m_pMainFrame != nullptr && m_pMainFrame->AreaView != nullptr && m_pMainFrame->AreaView->GitFile != nullptr) {
        return m_pMainFrame->AreaView->GitFile;
    }
    return m_pGitFile;
}

void TdlgEncounterEdit::bUpdateInstancesInAreaClick()
{
    auto l_pSource = std::make_unique<TQDEncounterInstance>();
    SaveToEncounter(*l_pSource);
    TQDInstanceUpdater l_updater(this);
    l_updater.SetSource(l_pSource.get());
    l_updater.UpdateArea(AreaFile());
    if (m_pMainFrame != nullptr && m_pMainFrame->AreaView != nullptr) {
        m_pMainFrame->AreaView->SetModified(true);
    }
    m_bInstancesUpdated = true;
}

void TdlgEncounterEdit::bPaletteCategoryClick()
{
    m_pPaletteChooser->ClearSelection();
    if (qdv::forms::CPrompter::Current().RunDialog(m_pPaletteChooser.get()) == QDialog::Accepted) {
        SetPaletteCategory(m_pPaletteChooser->SelectedCategory);
    }
    m_pPaletteChooser->hide();
}

void TdlgEncounterEdit::bVariablesClick()
{
    TdlgVarTable l_dialog(this, m_pVarTable.get());
    l_dialog.ShowModal();
}
