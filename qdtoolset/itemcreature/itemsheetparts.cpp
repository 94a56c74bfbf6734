#include "qdtoolset/itemsheetparts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPalette>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "lumarin/camera.h"
#include "platform/localize.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

void SetInactiveColour(QWidget* a_pControl)
{
    if (a_pControl == nullptr) {
        return;
    }
    QPalette l_palette = a_pControl->palette();
    l_palette.setColor(QPalette::Base, l_palette.color(QPalette::Window));
    a_pControl->setPalette(l_palette);
}

Quaternion AxisRotation(float a_fX, float a_fY, float a_fZ, float a_fRadians)
{
    const float l_fLength = std::sqrt(a_fX * a_fX + a_fY * a_fY + a_fZ * a_fZ);
    if (l_fLength <= 0.0f) {
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const float l_fSin = std::sin(a_fRadians / 2.0f) / l_fLength;
    return Quaternion{std::cos(a_fRadians / 2.0f), a_fX * l_fSin, a_fY * l_fSin, a_fZ * l_fSin};
}

bool PreviewPlanePoint(TLumarinPanel& r_panel, int a_nX, int a_nY, float& r_fX, float& r_fZ)
{
    Camera* l_pCamera = r_panel.GetCamera();
    if (l_pCamera == nullptr) {
        return false;
    }
    const Vector l_vEye = l_pCamera->GetPosition();
    const Vector l_vDirection = l_pCamera->ScreenToDirection(a_nX, r_panel.height() - a_nY);
    if (std::fabs(l_vDirection.y) < 1e-6f) {
        return false;
    }
    const float l_fT = -l_vEye.y / l_vDirection.y;
    r_fX = l_vEye.x + l_fT * l_vDirection.x;
    r_fZ = l_vEye.z + l_fT * l_vDirection.z;
    return true;
}

void PlacePreviewCamera(TLumarinPanel& r_panel)
{
    Camera* l_pCamera = r_panel.GetCamera();
    if (l_pCamera == nullptr) {
        return;
    }
    const float l_fQuarter = static_cast<float>(M_PI / 2.0);
    l_pCamera->SetOrientation(AxisRotation(1.0f, 0.0f, 0.0f, l_fQuarter) * l_pCamera->GetOrientation());
    l_pCamera->SetPosition(0.0f, 2.25f, 0.85f);
}

// ---- TdlgPropEdit ----

TdlgPropEdit::TdlgPropEdit(QWidget* a_pOwner, ItemPropertiesArray* a_pTables, const QDItemPropertyDef& a_property,
                           bool /*a_bInstance*/, int32_t /*a_nUnused*/, int32_t /*a_nPropColumn*/)
    : QDialog(a_pOwner), Property(a_property)
{
    setObjectName(QStringLiteral("dlgPropEdit"));
    auto* l_pLayout = new QFormLayout(this);
    cbCostValue = new QComboBox(this);
    cbParamValue = new QComboBox(this);
    if (a_pTables != nullptr && a_property.CostTable != 0) {
        const CTavString l_sTable = a_pTables->GetCostTableName(a_property.CostTable);
        std::unique_ptr<C2DA> l_pCosts = LoadToolset2DA(l_sTable);
        for (int32_t r = 0; l_pCosts != nullptr && r < std::min<int32_t>(l_pCosts->m_nNumRows, 65535); ++r) {
            int32_t l_nName = -1;
            if (l_pCosts->GetINTEntry(r, CTavString("Name"), l_nName) != 0) {
                cbCostValue->addItem(TavToQString(GetTlkString(l_nName)), r);
                if (r == a_property.CostValue) {
                    cbCostValue->setCurrentIndex(cbCostValue->count() - 1);
                }
            }
        }
    }
    if (a_pTables != nullptr && a_property.Param1 != 255) {
        for (int32_t v = 0; v < 255; ++v) {
            CTavString l_sName;
            if (a_pTables->GetParamValueName(a_property.PropertyName, a_property.Subtype, static_cast<uint8_t>(v), 1,
                                             l_sName)) {
                cbParamValue->addItem(TavToQString(l_sName), v);
                if (v == a_property.Param1Value) {
                    cbParamValue->setCurrentIndex(cbParamValue->count() - 1);
                }
            }
        }
    }
    l_pLayout->addRow(QStringLiteral("Value"), cbCostValue);
    l_pLayout->addRow(QStringLiteral("Parameter"), cbParamValue);
    auto* l_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(l_pButtons, &QDialogButtonBox::accepted, this, [this] {
        Store();
        accept();
    });
    QObject::connect(l_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l_pLayout->addRow(l_pButtons);
}

void TdlgPropEdit::Store()
{
    if (cbCostValue->currentIndex() >= 0) {
        Property.CostValue = static_cast<uint16_t>(cbCostValue->currentData().toInt());
    }
    if (cbParamValue->currentIndex() >= 0) {
        Property.Param1Value = static_cast<uint8_t>(cbParamValue->currentData().toInt());
    }
}

// ---- TdlgInventory ----

TdlgInventory::TdlgInventory(QWidget* a_pOwner, bool /*a_bInstance*/, int32_t /*a_nKind*/, char /*a_cGender*/,
                             TQDContainer* a_pContainer)
    : QDialog(a_pOwner), Container(a_pContainer)
{
    setObjectName(QStringLiteral("dlgInventory"));
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(l_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(l_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l_pLayout->addWidget(l_pButtons);
}
