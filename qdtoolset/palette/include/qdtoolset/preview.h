// TfrmPreview: the floating preview of the object the user points at in a palette or the module
// contents tree: its name, tag, resource name and comments, and the model it shows with.
// The model is drawn by the engine panel placed on pnlModel; until one is placed there the panel
// names the model.
#pragma once

#include <QWidget>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QLabel;
class QPlainTextEdit;

class TfrmPreview : public QWidget {
public:
    // Owned by and floating over the main window.
    explicit TfrmPreview(QWidget* a_pOwner);

    // No model, and empty name, tag, resource name and comments.
    void Clear();
    void ClearModels();
    // An object's details (a blueprint's or a placed instance's).
    void ShowDetails(const CTavString& a_sName, const CTavString& a_sTag, const CTavString& a_sResRef,
                     const CTavString& a_sComments);
    // The model a blueprint or item shows with; placeables are shown from further away.
    void ShowModel(const CResRef& a_cModel, bool a_bPlaceable);

    const CResRef& GetModel() const { return m_cModel; }
    bool IsPlaceableModel() const { return m_bPlaceable; }

    QLabel* lName = nullptr;
    QLabel* lTag = nullptr;
    QLabel* lResRef = nullptr;
    QPlainTextEdit* meComments = nullptr;
    QWidget* pnlModel = nullptr;

private:
    QLabel* m_pModelName = nullptr;
    CResRef m_cModel;
    bool m_bPlaceable = false;
};
