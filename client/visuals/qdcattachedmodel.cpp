/*
 * Builds the record of a model to attach, returning null unless the name is valid and the resource
 * manager finds a model under it.
 */
#include "clientvisuals/qdcattachedmodel.h"

#include "tavbase/tavresman.h"

std::unique_ptr<CQDCAttachedModel> CQDCAttachedModel::Create(const CResRef& a_cModel, const char* a_pClass)
{
    if (!a_cModel.IsValid() || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(a_cModel, kModelResourceType, nullptr) == 0) {
        return nullptr;
    }
    auto l_pModel = std::make_unique<CQDCAttachedModel>();
    l_pModel->m_cModel = a_cModel;
    l_pModel->m_sClass = a_pClass;
    return l_pModel;
}
