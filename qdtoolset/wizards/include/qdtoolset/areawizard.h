// The area wizard: the name, tileset and size of a new area; CreateArea builds the area object
// for the caller, which adds it to the module. The wizard writes nothing.
#pragma once

#include <QStringList>

#include <memory>

#include "qdtoolset/qdtutil.h"
#include "qdtoolset/wizarddialog.h"
#include "tavbase/tavstring.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class TArea;
class TQDTLocEdit;

class TdlgAreaWizard : public TdlgWizard {
public:
    explicit TdlgAreaWizard(QWidget* a_pOwner);
    ~TdlgAreaWizard() override;

    void LocalizeForm() override;
    // The names the proposal is made unique against (not owned; may be null).
    void SetExistingNames(const QStringList* a_pNames) { m_pExistingNames = a_pNames; }
    // The proposal, the tilesets and the sizes; every time the form shows.
    void InitPages();
    // After OK: the new area (the caller's), the name as typed and the tileset's resource name;
    // a null area without a tileset.
    void CreateArea(std::unique_ptr<TArea>& r_pArea, CTavString& r_sName, CTavString& r_sTileSet);
    bool GetLaunchAreaDialog() const { return m_bLaunchAreaDialog; }
    bool GetOpenNewArea() const { return m_bOpenNewArea; }

    bool CanLeaveNameAndTileset() const;
    void lbSizeClick();
    void eLengthWidthEnter(QObject* a_pSender);
    void eLengthWidthExit(QObject* a_pSender);

    static constexpr int kMinimumSize = 2;
    static constexpr int kMaximumSize = 32;

    QWidget* tsNameAndTileSet = nullptr;
    QLineEdit* eName = nullptr;
    QListWidget* lbTileSets = nullptr;
    QWidget* tsSize = nullptr;
    QListWidget* lbSize = nullptr;
    // The edits hold the numbers; the up-downs step them within 2..32.
    QLineEdit* eWidth = nullptr;
    QLineEdit* eHeight = nullptr;
    QSpinBox* udWidth = nullptr;
    QSpinBox* udHeight = nullptr;
    QWidget* tsFinish = nullptr;
    QCheckBox* xbLaunchAreaDialog = nullptr;
    QCheckBox* xbOpenNewArea = nullptr;

protected:
    void DefineSteps() override;
    void showEvent(QShowEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    bool TakeFinishOptions();
    int SizeOf(const QLineEdit* a_pEdit) const;

    QStringList m_tileSetResRefs;
    const QStringList* m_pExistingNames = nullptr;
    bool m_bLaunchAreaDialog = false;
    bool m_bOpenNewArea = true;
    std::unique_ptr<TQDTLocEdit> m_pNameEdit;
    RememberedEditValue m_remembered;
};
