// The item sheet's appearance: parts and colours by model type, the composed inventory icon, and
// the 3D preview with its camera and mouse.
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <exception>

#include "gamerules/qdbaseitem.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/lumarin.h"
#include "platform/prompter.h"
#include "qdtoolset/colorpicker.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace itemappearance_cpp {

// Turns an item's appearance values into pictures: a layered inventory icon and a 3D model that
// can be moved and turned with the mouse. SetupAppearancePanels copies parts and colours from the
// item into Parts and Colors, and the setters, BuildIcon and CreateModel then work on these two
// arrays. The model type decides what an entry of Parts means: for armour (type 3) it is a
// position in a part list, for the other types the part value itself. Show2D and Show3D switch
// between the views and use IconDirty and ModelDirty to rebuild late. Armour parts are exchanged
// inside the standing model, while the other types build a new model for each change.
constexpr uint16_t kTgaType = 3;
constexpr uint16_t kPltType = 6;
constexpr uint16_t kModelType = 2002;
constexpr int32_t kRobeSlot = 18;
// The resource names are 16 characters at most; a longer name is no resource.
constexpr size_t kResRefLength = 16;

// An empty name answers false here, so callers can pass the result of BoundedName or Cell straight
// in without testing it first.
bool Exists(const CTavString& a_sName, uint16_t a_nType)
{
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() &&
           g_pTavResMan->Exists(CResRef(a_sName), a_nType, nullptr) != 0;
}

// A bounded name; empty when it would not fit a resource name.
template <class... Args>
CTavString BoundedName(const char* a_pFormat, Args... a_args)
{
    // snprintf returns the length the full text needs, not the length written, so a text cut off
    // by the 64-byte buffer is refused as well. A name of 17 characters gives an empty string
    // instead of a shortened name that could match another resource.
    char l_aName[64];
    const int l_nLength = std::snprintf(l_aName, sizeof(l_aName), a_pFormat, a_args...);
    if (l_nLength <= 0 || static_cast<size_t>(l_nLength) > kResRefLength) {
        return CTavString();
    }
    return CTavString(l_aName);
}

// A null table, an unknown row or column and an empty cell all come back as an empty string, so
// callers have one case to handle.
CTavString Cell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_pTable == nullptr || a_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

// The real part comes first: 1 followed by three zeros is the rotation that turns nothing.
Quaternion Identity()
{
    return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
}

const float kQuarter = static_cast<float>(M_PI / 2.0);

}  // namespace itemappearance_cpp

using namespace itemappearance_cpp;

// ---- Parts ----

int32_t TdlgItemEdit::ArmorPartNumber(int32_t a_nSlot) const
{
    // For armour, Parts holds the position in the slot's list, while resource names and the item
    // hold the row number; this method goes from position to row. With list rows 0, 1 and 5, a
    // stored position 2 gives 5. Every failure answers 0, which the icon and model code treat as
    // no part to draw.
    if (a_nSlot < 0 || a_nSlot >= kArmorPartCount || static_cast<size_t>(a_nSlot) >= Parts.size()) {
        return 0;
    }
    const size_t l_nTable = SlotTables[static_cast<size_t>(a_nSlot)];
    if (l_nTable >= ArmorPartLists.size() || ArmorPartLists[l_nTable] == nullptr) {
        return 0;
    }
    const TArmorPartTable& l_list = *ArmorPartLists[l_nTable];
    const size_t l_nPosition = Parts[static_cast<size_t>(a_nSlot)];
    return l_nPosition < l_list.size() ? l_list[l_nPosition]->m_nRow : 0;
}

// The inverse of ArmorPartNumber, used when an item is loaded: with list rows 0, 1 and 5 an item
// value of 5 gives position 2. A row that is not in the list falls back to position 0. The slot
// must not be negative, as it is only checked against the item's part count.
int32_t TdlgItemEdit::ArmorPartIndex(int32_t a_nSlot, const TQDItem& a_item) const
{
    if (a_item.m_pParts == nullptr || a_nSlot >= a_item.m_nPartCount) {
        return 0;
    }
    const size_t l_nTable = SlotTables[static_cast<size_t>(a_nSlot)];
    if (l_nTable >= ArmorPartLists.size() || ArmorPartLists[l_nTable] == nullptr) {
        return 0;
    }
    const TArmorPartTable& l_list = *ArmorPartLists[l_nTable];
    for (size_t i = 0; i < l_list.size(); ++i) {
        if (l_list[i]->m_nRow == a_item.m_pParts[a_nSlot]) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

bool TdlgItemEdit::PartResourceExists(int32_t a_nPart, int32_t a_nValue, bool a_bModel) const
{
    // The base item's row makes the name and the resource manager decides, so the answer follows
    // the resources available at this moment. The letter passed is a fixed 'm', whatever Gender
    // the sheet shows.
    const CQDBaseItem* l_pRow = BaseItemRow();
    if (l_pRow == nullptr) {
        return false;
    }
    CResRef l_cName;
    if (a_bModel) {
        l_pRow->GetModelResRef(l_cName, static_cast<uint8_t>(a_nPart), static_cast<int16_t>(a_nValue), 'm');
    } else {
        l_pRow->GetIconResRef(l_cName, static_cast<uint8_t>(a_nPart), static_cast<int16_t>(a_nValue), 'm');
    }
    return g_pTavResMan != nullptr && !l_cName.IsEmpty() &&
           g_pTavResMan->Exists(l_cName, a_bModel ? kModelType : kTgaType, nullptr) != 0;
}

namespace itemappearance_cpp {

// One pass over the 256 byte values at most, wrapping within the range; the start answers when
// nothing exists (also for a range whose ends are swapped or a start outside it).
template <class Test>
int32_t FindPart(const CQDBaseItem* a_pRow, int32_t a_nStart, bool& r_bFound, Test a_exists)
{
    r_bFound = false;
    if (a_pRow == nullptr) {
        return a_nStart;
    }
    const int32_t l_nMin = a_pRow->m_nMinRange;
    const int32_t l_nMax = a_pRow->m_nMaxRange;
    // The start is tested first, even when it lies outside the range. With a range of 1 to 50 and
    // a start of 49 the order is 49, 50, 1, 2 and so on. The fixed count of 256 steps ends the
    // loop also when the range brings it back to the same value again and again.
    int32_t l_nValue = a_nStart & 0xFF;
    for (int i = 0; i < 256; ++i) {
        if (a_exists(l_nValue)) {
            r_bFound = true;
            return l_nValue;
        }
        l_nValue = (l_nValue + 1) & 0xFF;
        if (l_nValue > l_nMax) {
            l_nValue = l_nMin & 0xFF;
        }
    }
    // The caller gets its own start back, not the masked value, and must read r_bFound to tell
    // this from a hit on the start.
    return a_nStart;
}

}  // namespace itemappearance_cpp

int32_t TdlgItemEdit::FindPartWithIcon(int32_t a_nPart, int32_t a_nStart, bool& r_bFound) const
{
    return FindPart(BaseItemRow(), a_nStart, r_bFound,
                    [this, a_nPart](int32_t a_nValue) { return PartResourceExists(a_nPart, a_nValue, false); });
}

int32_t TdlgItemEdit::FindPartWithModel(int32_t a_nPart, int32_t a_nStart, bool& r_bFound) const
{
    return FindPart(BaseItemRow(), a_nStart, r_bFound,
                    [this, a_nPart](int32_t a_nValue) { return PartResourceExists(a_nPart, a_nValue, true); });
}

void TdlgItemEdit::SetupAppearancePanels(TQDItem& r_item)
{
    // Both arrays are reset first, so that an item with fewer parts, or without colours, keeps
    // nothing from the item shown before.
    Parts.assign(static_cast<size_t>(PartCount), 0);
    Colors.fill(0);
    pArmorControls->setVisible(ModelType == 3);
    pSimple->setVisible(ModelType == 1);
    pSimpleIcon->setVisible(ModelType == 0);
    pWeapon->setVisible(ModelType == 2);
    // For armour the button keeps the state it had: isVisibleTo tells whether it was hidden
    // explicitly, even while the dialog itself is not on screen yet. isVisible would answer false
    // at that time and hide the button.
    bColorChooser->setVisible(ModelType == 1 || (ModelType == 3 && bColorChooser->isVisibleTo(this)));
    if (ModelType == 0 || ModelType == 1) {
        pAppearance->setVisible(false);
    } else {
        pAppearance->setVisible(true);
    }
    rbModel->setVisible(ModelType == 2);
    rbColor->setVisible(ModelType == 2);
    rbMale->setVisible(ModelType == 3);
    rbFemale->setVisible(ModelType == 3);
    if (ModelType == 3) {
        rbMale->setChecked(true);
        EnableArmorControls(true);
        // The table is loaded once and kept. ArmorModelName reads column 1 of it, and column 2
        // names the node a part is attached to, so armour models depend on this having run.
        if (m_pPartNameTable == nullptr) {
            m_pPartNameTable = LoadToolset2DA("CAPART");
        }
        for (int32_t i = 0; i < kArmorPartCount; ++i) {
            // Armour stores list positions, so the item's row numbers are translated here; the
            // other branch copies the values as they are. Code that reads Parts has to know the
            // model type.
            Parts[static_cast<size_t>(i)] = static_cast<uint8_t>(ArmorPartIndex(i, r_item));
        }
    } else {
        for (int32_t i = 0; i < PartCount && i < r_item.m_nPartCount && r_item.m_pParts != nullptr; ++i) {
            Parts[static_cast<size_t>(i)] = r_item.m_pParts[i];
        }
    }
    if ((ModelType == 1 || ModelType == 3) && r_item.m_pColors != nullptr) {
        // Six colour bytes are read, so an item that has a colour array must have at least six.
        // Types 0 and 2 keep the zeros set above.
        std::copy(r_item.m_pColors.get(), r_item.m_pColors.get() + 6, Colors.begin());
    }
    // Filling the boxes changes their selection, and RefreshModelAndIcon returns at once while
    // this flag is set, which avoids a rebuild for each step. The old value is put back instead of
    // false, so a filling that was already under way further out stays marked.
    const bool l_bFilling = m_bFilling;
    m_bFilling = true;
    switch (ModelType) {
        case 0:
            FillSimpleIconList();
            break;
        case 1:
            FillSimpleCombo();
            break;
        case 2:
            FillCompositePartCombos();
            break;
        case 3:
            FillArmorPartCombos();
            break;
        default:
            break;
    }
    m_bFilling = l_bFilling;
}

// Boxes that sit directly on pArmorIconControls are left alone. They stay usable in the 2D view,
// where Show2D switches off the others.
void TdlgItemEdit::EnableArmorControls(bool a_bEnable)
{
    for (QComboBox* l_pBox : cbArmorSlot) {
        if (l_pBox != nullptr && l_pBox->parentWidget() != pArmorIconControls) {
            l_pBox->setEnabled(a_bEnable);
        }
    }
}

void TdlgItemEdit::FillArmorPartCombos()
{
    // Slots 0, 2 and 5 are not in this list, so their boxes are neither cleared nor filled here.
    for (int l_nSlot : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        QComboBox* l_pBox = cbArmorSlot[static_cast<size_t>(l_nSlot)];
        l_pBox->clear();
        const size_t l_nTable = SlotTables[static_cast<size_t>(l_nSlot)];
        if (l_nTable >= ArmorPartLists.size() || ArmorPartLists[l_nTable] == nullptr) {
            continue;
        }
        const TArmorPartTable& l_list = *ArmorPartLists[l_nTable];
        for (size_t i = 0; i < l_list.size(); ++i) {
            // The caption is the position and the data is the row number. With rows 0, 1 and 5 the
            // third entry reads "002" and carries 5. As Parts holds positions too, the selection
            // below can be set by index without a search.
            l_pBox->addItem(QString::asprintf("%03d", static_cast<int>(i)), static_cast<int>(l_list[i]->m_nRow));
        }
        l_pBox->setCurrentIndex(Parts[static_cast<size_t>(l_nSlot)]);
    }
}

// A composite part is one byte made of a model in tens and a colour in the last digit, so 23 is
// model 2 in colour 3. The method finds which digits and which tens have a resource and offers
// them in two boxes for each of the three parts.
void TdlgItemEdit::FillCompositePartCombos()
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    if (l_pRow == nullptr) {
        return;
    }
    const bool l_bModels = BaseItem == 17;
    // Part values are stored in one byte, so the table's range is cut to 0 to 255 before it is
    // walked.
    const int32_t l_nMin = std::max<int32_t>(l_pRow->m_nMinRange, 0);
    const int32_t l_nMax = std::min<int32_t>(l_pRow->m_nMaxRange, 255);
    for (int32_t l_nPart = 0; l_nPart < 3; ++l_nPart) {
        QComboBox* l_pModels = cbWeaponModel[static_cast<size_t>(l_nPart)];
        QComboBox* l_pColors = cbWeaponColor[static_cast<size_t>(l_nPart)];
        l_pModels->clear();
        l_pColors->clear();
        // 1. The colours: from the first existing value to the last before its colour repeats.
        int32_t l_nFirst = -1;
        int32_t l_nLast = -1;
        for (int32_t v = l_nMin; v <= l_nMax; ++v) {
            if (!PartResourceExists(l_nPart, v, l_bModels)) {
                continue;
            }
            if (l_nFirst < 0) {
                l_nFirst = v % 10;
                l_nLast = l_nFirst;
                continue;
            }
            // Meeting the first colour digit again means the next model has begun. With 11, 12, 13
            // and 21 present, the first digit is 1, the last becomes 3, and the walk ends at 21.
            if (v % 10 == l_nFirst) {
                break;
            }
            l_nLast = v % 10;
        }
        // Without a single resource both boxes of this part stay empty, and the next part is still
        // tried.
        if (l_nFirst < 0) {
            continue;
        }
        // 2. The models.
        for (int32_t v = l_nMin; v <= l_nMax; v += 10) {
            const int32_t l_nValue = v + l_nFirst;
            // A model is listed when it exists in the first colour found. With a range from 10 and
            // first colour 1 the values tested are 11, 21, 31 and so on. The limit of 255 is
            // needed again because the digit is added after the loop's own test.
            if (l_nValue <= 255 && PartResourceExists(l_nPart, l_nValue, l_bModels)) {
                const int32_t l_nObject = ModelOf(l_nValue);
                l_pModels->addItem(QString::number(l_nObject / 10), l_nObject);
            }
        }
        // 3.
        for (int32_t c = l_nFirst; c <= l_nLast; ++c) {
            l_pColors->addItem(QString::number(c), c);
        }
        const int32_t l_nValue = Parts[static_cast<size_t>(l_nPart)];
        // findData answers -1 for a value that was not listed, and index -1 leaves the box without
        // a selection, so an item's unusual part is not replaced by another just by being shown.
        l_pModels->setCurrentIndex(l_pModels->findData(ModelOf(l_nValue)));
        l_pColors->setCurrentIndex(l_pColors->findData(ColorOf(l_nValue)));
    }
}

void TdlgItemEdit::FillSimpleCombo()
{
    cbSimple->clear();
    const CQDBaseItem* l_pRow = BaseItemRow();
    if (l_pRow == nullptr) {
        return;
    }
    // For base item 80 the part value is a row of the "CloakModel" table, not a number in a
    // resource name. Rows without a label are skipped, and the limit of 256 rows keeps each row
    // number within the byte that stores it.
    if (BaseItem == 80) {
        std::unique_ptr<C2DA> l_pCloaks = LoadToolset2DA("CloakModel");
        for (int32_t r = 0; r < std::min<int32_t>(l_pCloaks->m_nNumRows, 256); ++r) {
            const CTavString l_sLabel = Cell(l_pCloaks.get(), r, "LABEL");
            if (!l_sLabel.IsEmpty()) {
                cbSimple->addItem(TavToQString(l_sLabel), r);
            }
        }
    } else {
        const bool l_bModels = BaseItem == 17;
        for (int32_t v = std::max<int32_t>(l_pRow->m_nMinRange, 0); v <= std::min<int32_t>(l_pRow->m_nMaxRange, 255); ++v) {
            CResRef l_cName;
            if (l_bModels) {
                l_pRow->GetModelResRef(l_cName, 0, static_cast<int16_t>(v), 'm');
            } else {
                l_pRow->GetIconResRef(l_cName, 0, static_cast<int16_t>(v), 'm');
            }
            // The name is used only as the caption; the test builds it again from the same part
            // and value. Base item 17 is judged by its model and the others by their icon.
            if (PartResourceExists(0, v, l_bModels)) {
                cbSimple->addItem(TavToQString(l_cName.GetResRefStr()), v);
            }
        }
    }
    // The search goes by the stored value because skipped values make the index differ from it. A
    // part that was not listed leaves the box without a selection.
    cbSimple->setCurrentIndex(cbSimple->findData(static_cast<int>(Parts[0])));
}

void TdlgItemEdit::FillSimpleIconList()
{
    lvSimple->clear();
    const CQDBaseItem* l_pRow = BaseItemRow();
    if (l_pRow == nullptr) {
        return;
    }
    // One inventory cell is 32 pixels, so an item of 2 by 3 cells gets a 64 by 96 icon. A width or
    // height below 1 in the table counts as 1, which avoids an empty picture.
    const int32_t l_nWidth = 32 * std::max<int32_t>(l_pRow->m_nInvSlotWidth, 1);
    const int32_t l_nHeight = 32 * std::max<int32_t>(l_pRow->m_nInvSlotHeight, 1);
    lvSimple->setIconSize(QSize(l_nWidth, l_nHeight));
    for (int32_t v = std::max<int32_t>(l_pRow->m_nMinRange, 0); v <= std::min<int32_t>(l_pRow->m_nMaxRange, 255); ++v) {
        if (!PartResourceExists(0, v, false)) {
            continue;
        }
        CResRef l_cName;
        l_pRow->GetIconResRef(l_cName, 0, static_cast<int16_t>(v), 'm');
        // Only an icon of the inventory cell's own size is offered (the bitmap is drawn at the
        // cell's size whatever the file's, so the file's own size decides).
        {
            const TQDTGARes l_tga(l_cName.GetResRefStr());
            if (l_tga.GetWidth() != l_nWidth || l_tga.GetHeight() != l_nHeight) {
                continue;
            }
        }
        const QImage l_image = LoadTgaBitmap(l_nWidth, l_nHeight, l_cName.GetResRefStr());
        if (l_image.isNull()) {
            continue;
        }
        auto* l_pItem = new QListWidgetItem(QIcon(QPixmap::fromImage(l_image)), TavToQString(l_cName.GetResRefStr()));
        // Values without a usable icon are left out, so the position in the list does not tell the
        // part value; it has to be read from this data.
        l_pItem->setData(Qt::UserRole, v);
        lvSimple->addItem(l_pItem);
        if (v == Parts[0]) {
            lvSimple->setCurrentItem(l_pItem);
        }
    }
}

// Only the stored byte changes here. The picture and the model follow when RefreshModelAndIcon
// runs.
void TdlgItemEdit::SetSimplePart(int32_t a_nValue)
{
    MarkChanged();
    if (!Parts.empty()) {
        Parts[0] = static_cast<uint8_t>(a_nValue);
    }
}

void TdlgItemEdit::SetCompositeModel(int32_t a_nPart, int32_t a_nModel)
{
    if (a_nPart < 0 || static_cast<size_t>(a_nPart) >= Parts.size()) {
        return;
    }
    MarkChanged();
    // The new tens are joined with the colour digit already stored: 23 with model 40 chosen
    // becomes 43. a_nModel is therefore the value in tens that the model box carries as data, not
    // the smaller number in its caption.
    Parts[static_cast<size_t>(a_nPart)] = static_cast<uint8_t>(a_nModel + ColorOf(Parts[static_cast<size_t>(a_nPart)]));
}

void TdlgItemEdit::SetCompositeColor(int32_t a_nPart, int32_t a_nColor)
{
    if (a_nPart < 0 || static_cast<size_t>(a_nPart) >= Parts.size()) {
        return;
    }
    MarkChanged();
    // The counterpart of SetCompositeModel: the tens stay and the last digit changes, so 23 with
    // colour 1 chosen becomes 21.
    Parts[static_cast<size_t>(a_nPart)] = static_cast<uint8_t>(ModelOf(Parts[static_cast<size_t>(a_nPart)]) + a_nColor);
}

void TdlgItemEdit::SetArmorPart(int32_t a_nSlot, int32_t a_nPosition)
{
    // Choosing the part that is already set ends here, so it neither marks the item as changed nor
    // touches the model.
    if (a_nSlot < 0 || a_nSlot >= kArmorPartCount || static_cast<size_t>(a_nSlot) >= Parts.size() || a_nPosition < 0 ||
        Parts[static_cast<size_t>(a_nSlot)] == a_nPosition) {
        return;
    }
    MarkChanged();
    // The old number must be read before Parts is overwritten, because the name of the model to
    // take off is built from it.
    const int32_t l_nOldNumber = ArmorPartNumber(a_nSlot);
    Parts[static_cast<size_t>(a_nSlot)] = static_cast<uint8_t>(a_nPosition);
    if (a_nSlot == kRobeSlot) {
        // The robe decides which slots show: the model is built again in the same pose.
        const bool l_bHad = PreviewModel != nullptr;
        const Quaternion l_q = l_bHad ? PreviewModel->GetOrientation() : Identity();
        const Vector l_v = l_bHad ? PreviewModel->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
        // CreateModel leaves an armour model that still exists as it is, so it has to be deleted
        // first. The pose is saved above and set again below for the same reason: CreateModel does
        // not set one on the new body.
        DeletePreviewModel();
        CreateModel();
        if (PreviewModel != nullptr) {
            PreviewModel->SetOrientation(l_q);
            PreviewModel->SetPosition(l_v.x, l_v.y, l_v.z);
        }
    } else if (HiddenSlots[static_cast<size_t>(a_nSlot)] == 0 && PreviewModel != nullptr) {
        // A slot covered by the robe has no model on the body, so its new part is only stored. It
        // appears when a later robe change builds the whole body again.
        ReplaceArmorPartModel(a_nSlot, l_nOldNumber);
    }
    ShowBaseItemValues();
    ShowCost();
}

void TdlgItemEdit::ComputeHiddenSlots()
{
    HiddenSlots.fill(0);
    // Position 0 of the robe slot counts as no robe. The flags were cleared before this test, so
    // taking the robe off shows every slot again.
    if (!IsRobeAvailable() || static_cast<size_t>(kRobeSlot) >= Parts.size() || Parts[kRobeSlot] == 0) {
        return;
    }
    GetRobeHiddenParts(ArmorPartNumber(kRobeSlot), HiddenSlots.data(), m_pPartNameTable.get(), nullptr);
}

// ---- Colours ----

void TdlgItemEdit::ColorChooserClick()
{
    // SetColor works on Colors and repaints at once while the picker is open, so cancelling has to
    // undo changes that are already visible. The state of bDefault is saved too because SetColor
    // can enable it.
    const std::array<uint8_t, 6> l_saved = Colors;
    const bool l_bDefault = bDefault->isEnabled();
    TColorPicker l_picker(this, TColorPicker::kOwnerItem);
    l_picker.SetUp(Colors.data(), static_cast<int32_t>(Colors.size()));
    // When ColorPickerRunner is set it is called in place of the dialog, and its result is treated
    // the same way.
    const int l_nResult = ColorPickerRunner ? ColorPickerRunner(*this) : qdv::forms::CPrompter::Current().RunDialog(&l_picker);
    if (l_nResult != QDialog::Accepted) {
        Colors = l_saved;
        RecolorModels();
        BuildIcon();
        update();
        bDefault->setEnabled(l_bDefault);
    }
}

void TdlgItemEdit::SetColor(int32_t a_nIndex, int32_t a_nRow)
{
    // The row must fit in a byte, and a colour that is already set ends here, which spares a
    // recolouring and a new icon.
    if (a_nIndex < 0 || a_nIndex >= 6 || a_nRow < 0 || a_nRow > 255 || Colors[static_cast<size_t>(a_nIndex)] == a_nRow) {
        return;
    }
    Colors[static_cast<size_t>(a_nIndex)] = static_cast<uint8_t>(a_nRow);
    RecolorModels();
    BuildIcon();
    update();
    if (!PreparedAsNew && IsInstance) {
        bDefault->setEnabled(true);
    }
}

// Each entry packs two numbers into 16 bits: a fixed group times 256 and the chosen colour row
// below it. Row 10 for the first cloth colour gives 4 * 256 + 10 = 1034. A row is one byte, so it
// cannot spill into the group. The two entries of a material share the group and differ only in
// the row.
void TdlgItemEdit::BuildColorTable(uint16_t r_table[10]) const
{
    r_table[0] = 0;
    r_table[1] = 256;
    r_table[2] = static_cast<uint16_t>(2 * 256 + Colors[kMetal1]);
    r_table[3] = static_cast<uint16_t>(2 * 256 + Colors[kMetal2]);
    r_table[4] = static_cast<uint16_t>(4 * 256 + Colors[kCloth1]);
    r_table[5] = static_cast<uint16_t>(4 * 256 + Colors[kCloth2]);
    r_table[6] = static_cast<uint16_t>(5 * 256 + Colors[kLeather1]);
    r_table[7] = static_cast<uint16_t>(5 * 256 + Colors[kLeather2]);
    r_table[8] = 0;
    r_table[9] = 0;
}

void TdlgItemEdit::RecolorModels()
{
    uint16_t l_aTable[10];
    BuildColorTable(l_aTable);
    if (PreviewModel != nullptr) {
        PreviewModel->SetPaletteColors(nullptr, nullptr, 10, l_aTable);
    }
    // The robe is a model of its own attached to the body, so it is given the colours separately.
    if (RobeModel != nullptr) {
        RobeModel->SetPaletteColors(nullptr, nullptr, 10, l_aTable);
    }
}

// ---- The icon ----

void TdlgItemEdit::RefreshModelAndIcon()
{
    // While the boxes are being filled their values are not the user's choice, and the model and
    // icon would be built from a half-filled sheet.
    if (m_bFilling) {
        return;
    }
    // Armour needs only a repaint, since SetArmorPart has already exchanged the part in the
    // standing model.
    if (ModelType == 3) {
        update();
    } else {
        CreateModel();
    }
    BuildIcon();
}

// Draws the layers of the icon one after another into a single BMP stream, which is decoded once
// at the end. What the layers are depends on the model type, and without a base item row the icon
// is cleared.
void TdlgItemEdit::BuildIcon()
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    TBmpStream l_stream;
    if (l_pRow == nullptr) {
        Icon = QImage();
        ShowIcon();
        return;
    }
    const int32_t l_nWidth = 32 * std::max<int32_t>(l_pRow->m_nInvSlotWidth, 1);
    const int32_t l_nHeight = 32 * std::max<int32_t>(l_pRow->m_nInvSlotHeight, 1);
    auto l_icon = [&](uint8_t a_nPart, int32_t a_nValue) {
        CResRef l_cName;
        l_pRow->GetIconResRef(l_cName, a_nPart, static_cast<int16_t>(a_nValue), 'm');
        return l_cName.GetResRefStr();
    };
    switch (ModelType) {
        case 2:
            for (uint8_t i = 0; i < 3 && i < Parts.size(); ++i) {
                // The three parts are drawn in the order 0, 1, 2 over the same area, so their
                // order matters where they overlap.
                ComposeBMPFromTGA(l_stream, l_nWidth, l_nHeight, l_icon(i, Parts[i]));
            }
            break;
        case 3: {
            // The flags have to be current before the layers are chosen, as the robe or its
            // absence decides which of them are drawn.
            ComputeHiddenSlots();
            static const struct {
                int32_t m_nSlot;
                const char* m_pLayer;
            } kLayers[] = {{6, "PELVIS"}, {7, "CHEST"}, {8, "BELT"}, {14, "SHOR"}, {15, "SHOL"}, {18, "ROBE"}};
            for (const auto& l_layer : kLayers) {
                if (HiddenSlots[static_cast<size_t>(l_layer.m_nSlot)] != 0) {
                    continue;
                }
                const int32_t l_nNumber = ArmorPartNumber(l_layer.m_nSlot);
                // With Gender 'm', layer CHEST and number 5 the name is "IPm_CHEST005". If that
                // resource is missing, the same layer is tried with the fixed prefix "IPM". Number
                // 0 draws nothing, even when a resource of that name exists.
                CTavString l_sName = BoundedName("%s%c_%s%03d", "IP", Gender, l_layer.m_pLayer, l_nNumber);
                if (!Exists(l_sName, kPltType)) {
                    l_sName = BoundedName("%s_%s%03d", "IPM", l_layer.m_pLayer, l_nNumber);
                }
                if (Exists(l_sName, kPltType) && l_nNumber != 0) {
                    ComposeBMPFromPLT(l_stream, Colors.data(), l_nWidth, l_nHeight, l_sName);
                }
            }
            break;
        }
        case 1: {
            int32_t l_nNumber = Parts.empty() ? 0 : Parts[0];
            if (BaseItem == 80) {
                std::unique_ptr<C2DA> l_pCloaks = LoadToolset2DA("CloakModel");
                const CTavString l_sIcon = Cell(l_pCloaks.get(), l_nNumber, "ICON");
                // The stored row leads to the icon number through the table's ICON cell, so the
                // two can differ. An empty cell stands for icon 1.
                l_nNumber = l_sIcon.IsEmpty() ? 1 : C2DA::CellToInt(l_sIcon);
            }
            ComposeBMPFromPLT(l_stream, Colors.data(), l_nWidth, l_nHeight, l_icon(0, l_nNumber));
            break;
        }
        default: {
            CTavString l_sName;
            const int32_t l_nSpell = FirstCastSpellSubtype();
            // These two base items show the icon of their first cast spell property when the table
            // names one. With no such property, or an empty cell, the ordinary icon of the part is
            // used.
            if ((BaseItem == 54 || BaseItem == 75) && l_nSpell >= 0) {
                std::unique_ptr<C2DA> l_pSpells = LoadToolset2DA("IPRP_SPELLS");
                l_sName = Cell(l_pSpells.get(), l_nSpell, "ICON");
            }
            if (l_sName.IsEmpty()) {
                l_sName = l_icon(0, Parts.empty() ? 0 : Parts[0]);
            }
            ComposeBMPFromTGA(l_stream, l_nWidth, l_nHeight, l_sName);
            break;
        }
    }
    // An empty or unreadable stream gives a null image, which ShowIcon turns into an empty
    // picture.
    Icon = QImage::fromData(l_stream.data(), static_cast<int>(l_stream.size()), "BMP");
    ShowIcon();
}

void TdlgItemEdit::ShowIcon()
{
    icItem->setPixmap(Icon.isNull() ? QPixmap() : QPixmap::fromImage(Icon));
    // BuildIcon ends here on each of its paths, so this is where the icon becomes current and
    // Show2D can skip the work.
    IconDirty = false;
}

void TdlgItemEdit::Show2D()
{
    // The idle painting is stopped before the panel is hidden, as nothing has to be animated while
    // only the icon shows.
    StopPreviewIdle();
    Preview3D = false;
    icItem->show();
    apItem->hide();
    if (pArmorControls->isVisible()) {
        EnableArmorControls(false);
    }
    // A change made while the 3D view was up may have only marked the icon, and the work is done
    // now that it can be seen.
    if (IconDirty) {
        BuildIcon();
    }
}

void TdlgItemEdit::Show3D()
{
    Preview3D = true;
    icItem->hide();
    apItem->show();
    if (pArmorControls->isVisible()) {
        EnableArmorControls(true);
    }
    if (ModelDirty) {
        // Deleting first makes CreateModel build armour anew, as it would otherwise keep the
        // existing body.
        DeletePreviewModel();
        CreateModel();
    }
    // This comes after CreateModel, which sets a camera position of its own for some model types;
    // on entering the view the position given here replaces it.
    apItem->GetCamera()->SetPosition(0.0f, 2.5f, 1.0f);
    if (PreviewModel != nullptr) {
        // Entering the 3D view starts from a fixed pose, so earlier moves and turns by the mouse
        // are dropped here.
        PreviewModel->SetOrientation(Identity());
        PreviewModel->SetPosition(0.0f, 0.0f, 0.0f);
        if (ModelType == 1) {
            PreviewModel->SetPosition(0.0f, 0.0f, 1.0f);
        } else if (ModelType == 0 || ModelType == 2) {
            // Each turn is multiplied on the left of the current orientation, so the order counts:
            // first a quarter about x, then a quarter about z. Exchanging the two lines would
            // leave the item lying differently.
            PreviewModel->SetOrientation(AxisRotation(1.0f, 0.0f, 0.0f, kQuarter) * PreviewModel->GetOrientation());
            PreviewModel->SetOrientation(AxisRotation(0.0f, 0.0f, 1.0f, kQuarter) * PreviewModel->GetOrientation());
            PreviewModel->SetPosition(0.0f, 0.0f, 0.5f);
        }
    }
    // Armour plays an animation and needs painting all the time. The other types stand still and
    // are painted when update is called.
    if (ModelType == 3) {
        StartPreviewIdle();
    } else {
        StopPreviewIdle();
    }
    update();
}

// ---- The preview model ----

CTavString TdlgItemEdit::EnvironmentMap() const
{
    return g_pQDTOptions != nullptr && g_pQDTOptions->UseEnvironmentMapping ? CTavString("Chrome1") : CTavString();
}

void TdlgItemEdit::DeletePreviewModel()
{
    // The robe is attached to the body and goes with it.
    delete PreviewModel;
    // Both pointers are cleared together because the other methods take a pointer that is not null
    // for a living model; RecolorModels would otherwise reach the freed robe.
    PreviewModel = nullptr;
    RobeModel = nullptr;
}

CTavString TdlgItemEdit::ArmorModelName(int32_t a_nSlot, int32_t a_nPartNumber) const
{
    CTavString l_sName;
    if (m_pPartNameTable != nullptr && m_pPartNameTable->GetCTavStringEntry(a_nSlot, 1, l_sName) != 0) {
        // With Gender 'm', a table cell "chest" and number 5 the name is "pmh0_chest005". The
        // fixed pieces and three digits take 8 of the 16 characters, so a cell longer than 8 gives
        // an empty name and the part is not shown.
        return BoundedName("%s%c%s%s%03d", "p", Gender, "h0_", l_sName.CStr(), a_nPartNumber);
    }
    return CTavString();
}

// Expects a living PreviewModel and the new position already stored in Parts, which is why the old
// number comes in as an argument. Only this one part is exchanged, so the body keeps its pose.
void TdlgItemEdit::ReplaceArmorPartModel(int32_t a_nSlot, int32_t a_nOldNumber)
{
    CTavString l_sNode;
    if (m_pPartNameTable == nullptr || m_pPartNameTable->GetCTavStringEntry(a_nSlot, 2, l_sNode) == 0) {
        return;
    }
    const CTavString l_sOld = ArmorModelName(a_nSlot, a_nOldNumber);
    if (!l_sOld.IsEmpty()) {
        PreviewModel->RemovePartTree(l_sOld.CStr());
    }
    const CTavString l_sNew = ArmorModelName(a_nSlot, ArmorPartNumber(a_nSlot));
    // The old part is gone by now, so number 0 or a missing model simply leaves the slot bare.
    if (ArmorPartNumber(a_nSlot) != 0 && Exists(l_sNew, kModelType)) {
        uint16_t l_aTable[10];
        BuildColorTable(l_aTable);
        PreviewModel->AddModelAt(l_sNew.CStr(), l_sNode.CStr());
        // The added part needs the colours set on it, because RecolorModels only reached the parts
        // that were there when it last ran.
        PreviewModel->SetPartPaletteColors(l_sNew.CStr(), l_sNew.CStr(), 10, l_aTable);
    }
}

// Builds the preview from Parts, Colors and the assigned properties. Existing armour is kept as it
// is, while for the other types the old model is deleted and a new one takes over its position
// and, in most cases, its orientation.
void TdlgItemEdit::CreateModel()
{
    const CQDBaseItem* l_pRow = BaseItemRow();
    if (l_pRow == nullptr || apItem->GetScene() == nullptr) {
        // With no base item row or no scene there is nothing to build, and the flag is cleared so
        // that Show3D does not count the model as outdated.
        ModelDirty = false;
        return;
    }
    // Each path from here on must reach the restore at the end, since Qt stacks override cursors
    // and one left over would keep the wait cursor. Do not return from inside the switch.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CTavString l_sEnvironment = EnvironmentMap();
    uint16_t l_aTable[10];
    BuildColorTable(l_aTable);
    auto l_model = [&](uint8_t a_nPart, int32_t a_nValue) {
        CResRef l_cName;
        l_pRow->GetModelResRef(l_cName, a_nPart, static_cast<int16_t>(a_nValue), 'm');
        return l_cName.GetResRefStr();
    };
    // A model that existed hands on its pose.
    const bool l_bHad = PreviewModel != nullptr;
    // The pose has to be copied before DeletePreviewModel frees the model that holds it.
    Quaternion l_q = l_bHad ? PreviewModel->GetOrientation() : Identity();
    Vector l_v = l_bHad ? PreviewModel->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
    // An engine failure while building ends the build without a word to the user: what was built
    // so far stays shown, and the cursor comes back.
    try {
        switch (ModelType) {
            case 2: {
                const CTavString l_sBottom = l_model(0, Parts[0]);
                DeletePreviewModel();
                // Part 0 is the root that carries the other two. If its model is missing, no part
                // is put together and the base item's default model is shown instead.
                if (Exists(l_sBottom, kModelType)) {
                    PreviewModel = NewGob(l_sBottom.CStr(), nullptr, nullptr);
                    if (PreviewModel != nullptr) {
                        for (uint8_t i = 1; i < 3; ++i) {
                            const CTavString l_sPart = l_model(i, Parts[i]);
                            if (Exists(l_sPart, kModelType)) {
                                // The new part is attached to the node that bears the root model's
                                // own name.
                                PreviewModel->AddModelAt(l_sPart.CStr(), l_sBottom.CStr());
                            }
                        }
                        const bool l_bMelee = l_pRow->m_nWeaponType != 0 && l_pRow->m_nWeaponRanged == 0 &&
                                              l_pRow->m_nPropColumn != 13 && l_pRow->m_nPropColumn != 14;
                        if (l_bMelee) {
                            // A temporary item receives the properties as they stand in the sheet
                            // now, so the weapon's effect follows edits that have not been saved
                            // to the item.
                            TQDItem l_item(false);
                            l_item.BaseItem = BaseItem;
                            for (const QDItemPropertyDef& l_property : AssignedProperties()) {
                                l_item.AppendProperty(l_property);
                            }
                            CTavString l_sEffect;
                            if (l_item.FindVfx(l_sEffect, true, true) && Exists(l_sEffect, kModelType)) {
                                // Base items 4, 35 and 47 carry the effect at a node named
                                // "fx_node"; the other weapons carry it at the root.
                                const bool l_bFxNode = BaseItem == 4 || BaseItem == 35 || BaseItem == 47;
                                PreviewModel->AddModelAt(l_sEffect.CStr(), l_bFxNode ? "fx_node" : l_sBottom.CStr());
                            }
                        }
                        if (l_pRow->m_nRotateOnGround == 1) {
                            // For the values 1 and 2 this replaces the orientation taken from the
                            // previous model, so such a weapon comes back to its set turn at each
                            // rebuild, while its position is kept.
                            l_q = AxisRotation(0.0f, 0.0f, 1.0f, kQuarter) *
                                  (AxisRotation(1.0f, 0.0f, 0.0f, kQuarter) * PreviewModel->GetOrientation());
                        } else if (l_pRow->m_nRotateOnGround == 2) {
                            l_q = AxisRotation(0.0f, 1.0f, 0.0f, 2.0f * kQuarter);
                        }
                    }
                } else {
                    PreviewModel = NewGob(l_pRow->m_cDefaultModel.GetResRefStr().CStr(), nullptr, nullptr);
                }
                if (PreviewModel != nullptr) {
                    PreviewModel->SetOrientation(l_q);
                    PreviewModel->SetPosition(l_v.x, l_v.y, l_v.z);
                    PreviewModel->SetEnvironmentMap(l_sEnvironment.CStr());
                    PreviewModel->SetScene(apItem->GetScene());
                }
                break;
            }
            case 3: {
                // Armour is built once and then changed part by part. To force a full build, call
                // DeletePreviewModel first, as SetArmorPart and Show3D do.
                if (PreviewModel != nullptr) {
                    break;
                }
                const CTavString l_sBody = BoundedName("p%ch0", Gender);
                PreviewModel = NewGob(l_sBody.CStr(), nullptr, nullptr);
                // The loop below relies on these flags, and ReplaceArmorPartModel is later called
                // or skipped by them too.
                ComputeHiddenSlots();
                if (PreviewModel == nullptr) {
                    break;
                }
                for (int32_t l_nSlot = 0; l_nSlot < kArmorPartCount; ++l_nSlot) {
                    const int32_t l_nNumber = ArmorPartNumber(l_nSlot);
                    if (HiddenSlots[static_cast<size_t>(l_nSlot)] != 0 || l_nNumber == 0) {
                        continue;
                    }
                    CTavString l_sNode;
                    if (m_pPartNameTable == nullptr || m_pPartNameTable->GetCTavStringEntry(l_nSlot, 2, l_sNode) == 0) {
                        continue;
                    }
                    const CTavString l_sName = ArmorModelName(l_nSlot, l_nNumber);
                    if (!Exists(l_sName, kModelType)) {
                        continue;
                    }
                    if (l_nSlot == kRobeSlot) {
                        // The robe becomes a model of its own, attached to the body, instead of a
                        // part added to it. That is why colours, environment map and animation are
                        // set on it separately.
                        RobeModel = NewGob(l_sName.CStr(), "", nullptr);
                        if (RobeModel != nullptr) {
                            if (RobeModel->AttachTo(PreviewModel, l_sNode.CStr(), 0) != nullptr) {
                                // Called only when attaching worked, because from then on the
                                // robe's life is tied to the body; DeletePreviewModel counts on
                                // this and frees the body alone.
                                static_cast<Gob*>(RobeModel)->DieWithoutParent();
                            }
                            RobeModel->SetEnvironmentMap(l_sEnvironment.CStr());
                            RobeModel->SetPartPaletteColors(l_sName.CStr(), l_sName.CStr(), 10, l_aTable);
                        }
                    } else {
                        PreviewModel->AddModelAt(l_sName.CStr(), l_sNode.CStr());
                        PreviewModel->SetPartPaletteColors(l_sName.CStr(), l_sName.CStr(), 10, l_aTable);
                    }
                }
                // The head is a fixed one with number 1 and does not come from the item. For
                // Gender 'm' the name is "PmH0_HEAD001".
                const CTavString l_sHead = BoundedName("P%cH0%s%03d", Gender, "_HEAD", 1);
                if (Exists(l_sHead, kModelType)) {
                    PreviewModel->AddModelAt(l_sHead.CStr(), "head_g");
                    PreviewModel->SetPartPaletteColors(l_sHead.CStr(), l_sHead.CStr(), 10, l_aTable);
                }
                PreviewModel->SetEnvironmentMap(l_sEnvironment.CStr());
                PreviewModel->SetScene(apItem->GetScene());
                PreviewModel->PlayAnimation("pause1", 1.0f, 0, 0.0f);
                // Advancing by one second right away puts the body into the animation's pose
                // before it is first painted.
                PreviewModel->Update(1.0f);
                if (RobeModel != nullptr) {
                    // The robe has its own animation state, so it gets the same animation and the
                    // same step to match the body.
                    RobeModel->PlayAnimation("pause1", 1.0f, 0, 0.0f);
                    RobeModel->Update(1.0f);
                }
                break;
            }
            case 1: {
                CTavString l_sModel;
                CTavString l_sTexture;
                const int32_t l_nPart = Parts.empty() ? 0 : Parts[0];
                if (BaseItem == 80) {
                    std::unique_ptr<C2DA> l_pCloaks = LoadToolset2DA("CloakModel");
                    const CTavString l_sCell = Cell(l_pCloaks.get(), l_nPart, "MODEL");
                    if (!l_sCell.IsEmpty()) {
                        // For base item 80 the stored row gives a model number, and the texture
                        // number falls back to it when the TEXTURE cell is empty. With item class
                        // "cloak", model 3 and no texture the names are "pmh0_cloak_003" and
                        // "cloak_003". A row without a model uses 001 for both.
                        const int32_t l_nModel = C2DA::CellToInt(l_sCell);
                        const CTavString l_sTextureCell = Cell(l_pCloaks.get(), l_nPart, "TEXTURE");
                        l_sModel = BoundedName("pmh0_%s_%03d", l_pRow->m_ItemClass, l_nModel);
                        l_sTexture = BoundedName("%s_%03d", l_pRow->m_ItemClass,
                                                 l_sTextureCell.IsEmpty() ? l_nModel : C2DA::CellToInt(l_sTextureCell));
                    } else {
                        l_sModel = BoundedName("pmh0_%s_001", l_pRow->m_ItemClass);
                        l_sTexture = BoundedName("%s_001", l_pRow->m_ItemClass);
                    }
                } else {
                    l_sModel = l_model(0, l_nPart);
                    l_sTexture = BoundedName("%s_%03d", l_pRow->m_ItemClass, l_nPart);
                }
                // The test covers the cloak names and the ordinary ones, and also an empty name
                // that was too long. Only the model is replaced; the texture name stays.
                if (!Exists(l_sModel, kModelType)) {
                    l_sModel = l_pRow->m_cDefaultModel.GetResRefStr();
                }
                DeletePreviewModel();
                PreviewModel = NewGob(l_sModel.CStr(), nullptr, nullptr);
                if (PreviewModel != nullptr) {
                    PreviewModel->SetOrientation(l_q);
                    PreviewModel->SetPosition(l_v.x, l_v.y, l_v.z);
                    PreviewModel->SetPartPaletteColors(l_sModel.CStr(), l_sTexture.CStr(), 10, l_aTable);
                    if (l_pRow->m_nPart1EnvMap != 0) {
                        PreviewModel->SetEnvironmentMap(l_sEnvironment.CStr());
                    }
                    PreviewModel->SetScene(apItem->GetScene());
                }
                if (BaseItem == 80) {
                    apItem->GetCamera()->SetPosition(0.0f, 2.5f, 1.0f);
                } else {
                    apItem->GetCamera()->SetPosition(0.0f, 1.0f, 0.0f);
                }
                break;
            }
            default: {
                CTavString l_sModel = l_model(0, Parts.empty() ? 0 : Parts[0]);
                Quaternion l_qTurn = Identity();
                if (!Exists(l_sModel, kModelType)) {
                    l_sModel = l_pRow->m_cDefaultModel.GetResRefStr();
                } else if (l_pRow->m_nRotateOnGround == 1) {
                    l_qTurn = AxisRotation(0.0f, 0.0f, 1.0f, -kQuarter) * AxisRotation(1.0f, 0.0f, 0.0f, kQuarter);
                } else if (l_pRow->m_nRotateOnGround == 2) {
                    l_qTurn = AxisRotation(1.0f, 0.0f, 0.0f, -kQuarter) * AxisRotation(0.0f, 0.0f, 1.0f, -kQuarter);
                }
                // The turn for lying items is given only to the first model. When one was there
                // before, its orientation is kept, so choosing another part does not undo the
                // user's turning.
                if (!l_bHad) {
                    l_q = l_qTurn;
                }
                DeletePreviewModel();
                PreviewModel = NewGob(l_sModel.CStr(), nullptr, nullptr);
                if (PreviewModel != nullptr) {
                    PreviewModel->SetOrientation(l_q);
                    PreviewModel->SetPosition(l_v.x, l_v.y, l_v.z);
                    if (l_pRow->m_nPart1EnvMap != 0) {
                        PreviewModel->SetEnvironmentMap(l_sEnvironment.CStr());
                    }
                    PreviewModel->SetScene(apItem->GetScene());
                }
                apItem->GetCamera()->SetPosition(0.0f, 1.5f, 0.0f);
                break;
            }
        }
    } catch (const std::exception& a_error) {
        TavResLog("The preview of base item %d ended early: %s", BaseItem, a_error.what());
    } catch (...) {
        TavResLog("The preview of base item %d ended early", BaseItem);
    }
    // The flag is cleared after a failed build as well, so Show3D does not repeat the failure each
    // time the view is opened; the next change marks the model again.
    ModelDirty = false;
    QApplication::restoreOverrideCursor();
    update();
}

// ---- Painting and the mouse ----

void TdlgItemEdit::FormPaint()
{
    // The clock has to move on before the frame time is read, or the scene would be animated by
    // the previous frame's step. The buffers are swapped last, when the frame is drawn.
    UpdateEngineClock();
    apItem->LumarinAnimate(GetFrameTime());
    apItem->SwapBuffers();
}

bool TdlgItemEdit::PlanePoint(int a_nX, int a_nY, float& r_fX, float& r_fZ) const
{
    return PreviewPlanePoint(*apItem, a_nX, a_nY, r_fX, r_fZ);
}

void TdlgItemEdit::PanelMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    apItem->setFocus();
    // With the mouse captured a drag goes on when the pointer leaves the panel. PanelMouseUp ends
    // it, so the two calls belong together.
    apItem->CaptureMouse();
    // One button moves and the other turns; any further button sets both flags to false, and
    // PanelMouseMove then does nothing.
    MovingModel = a_button == Qt::LeftButton;
    RotatingModel = a_button == Qt::RightButton;
    float l_fX = 0.0f;
    float l_fZ = 0.0f;
    if (PlanePoint(a_nX, a_nY, l_fX, l_fZ)) {
        // The starting point of the drag, from which the first move is measured. It is a point in
        // the preview's plane, not a pixel, so the model can follow the pointer.
        LastPlanePoint[0] = l_fX;
        LastPlanePoint[1] = l_fZ;
    }
}

void TdlgItemEdit::PanelMouseMove(int a_nX, int a_nY)
{
    if (PreviewModel == nullptr || (!MovingModel && !RotatingModel)) {
        return;
    }
    float l_fX = 0.0f;
    float l_fZ = 0.0f;
    if (!PlanePoint(a_nX, a_nY, l_fX, l_fZ)) {
        // The last point stays as it was, so the next move that meets the plane covers the whole
        // distance since the last one that did.
        return;
    }
    const float l_fDx = l_fX - LastPlanePoint[0];
    const float l_fDz = l_fZ - LastPlanePoint[1];
    const Quaternion l_q = PreviewModel->GetOrientation();
    if (RotatingModel) {
        Vector l_vAxis{0.0f, 0.0f, 1.0f};
        if (BaseItem == 6 || BaseItem == 7) {
            l_vAxis = Vector{0.0f, 0.0f, -1.0f};
        } else if (ModelType == 2 || BaseItem == 14 || BaseItem == 56 || BaseItem == 57) {
            l_vAxis = Vector{0.0f, 1.0f, 0.0f};
        }
        // The axis is carried along with the item's present orientation, so a sideways drag turns
        // the item about its own axis however it has been tilted.
        l_vAxis = RotateVectorByQuaternion(l_q, l_vAxis);
        const float l_fPi = static_cast<float>(M_PI);
        // The larger of the two movements decides the axis, and only its sign counts, not its
        // size. A move of 0.2 in x and -0.3 in z turns by -pi/64 (about 2.8 degrees) about x. A
        // larger movement in x turns by pi/32 (about 5.6 degrees) about the item's axis, against
        // the sign of the movement.
        if (std::fabs(l_fDz) > std::fabs(l_fDx) && l_fDz != 0.0f) {
            PreviewModel->SetOrientation(AxisRotation(1.0f, 0.0f, 0.0f, (l_fDz > 0.0f ? 1.0f : -1.0f) * l_fPi / 64.0f) * l_q);
        } else if (l_fDx != 0.0f) {
            PreviewModel->SetOrientation(
                AxisRotation(l_vAxis.x, l_vAxis.y, l_vAxis.z, (l_fDx > 0.0f ? 1.0f : -1.0f) * (-l_fPi / 32.0f)) * l_q);
        }
    } else {
        const Vector l_v = PreviewModel->GetPosition();
        // Moving keeps y, so the item slides parallel to the plane and its distance along the y
        // axis stays the same.
        PreviewModel->SetPosition(l_v.x + l_fDx, l_v.y, l_v.z + l_fDz);
    }
    update();
    // The next move is measured from here; without this each event would add the whole distance
    // since the button went down.
    LastPlanePoint[0] = l_fX;
    LastPlanePoint[1] = l_fZ;
}

void TdlgItemEdit::PanelMouseUp()
{
    MovingModel = false;
    RotatingModel = false;
    apItem->UncaptureMouse();
}

void TdlgItemEdit::PanelWheel(bool a_bDown)
{
    Camera* l_pCamera = apItem->GetCamera();
    const Vector l_v = l_pCamera->GetPosition();
    // Each wheel step changes the camera's y by 0.1. The lower limit is 0.5, so 0.55 goes to 0.5
    // and not to 0.45; it keeps the camera from reaching the plane through the origin. There is no
    // limit in the other direction.
    const float l_fY = a_bDown ? l_v.y + 0.1f : std::max(l_v.y - 0.1f, 0.5f);
    l_pCamera->SetPosition(l_v.x, l_fY, l_v.z);
    update();
}
