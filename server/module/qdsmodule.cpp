#include "servermodule/qdsmodule.h"

CQDSModule::CQDSModule(const CTavString& a_sModuleName, int32_t /*a_bRequest*/)
    : CQDGameObject(QD_OBJECT_TYPE_MODULE, QD_OBJECT_INVALID)
{
    m_sArchiveName = CTavString("CURRENTGAME:") + a_sModuleName;
}

CQDSModule::~CQDSModule() = default;

int32_t CQDSModule::LoadModule(const CTavString& /*a_sModuleName*/) { return QD_MODULE_LOAD_NO_INFO; }
int32_t CQDSModule::LoadNextArea(int32_t /*a_nIndex*/, int32_t /*a_nTotal*/) { return QD_MODULE_LOAD_AREA_FAILED; }
int32_t CQDSModule::CompleteLoad() { return QD_MODULE_LOAD_OK; }
void CQDSModule::LoadLimboCreatures(CResGFF* /*a_pGFF*/, CResGFFStructRef* /*a_pStruct*/, int32_t /*a_bSavedGame*/) {}
void CQDSModule::LoadTURDList(CResGFF* /*a_pGFF*/, CResGFFStructRef* /*a_pStruct*/) {}
CQDSArea* CQDSModule::GetArea(uint32_t /*a_oidArea*/) const { return nullptr; }
CQDSArea* CQDSModule::GetAreaByResRef(const CResRef& /*a_cResRef*/) const { return nullptr; }
CQDSArea* CQDSModule::GetAreaByTag(const CTavString& /*a_sTag*/) const { return nullptr; }
int32_t CQDSModule::AddObjectToLimbo(uint32_t /*a_oidObject*/) { return 0; }
void CQDSModule::RemoveObjectFromLimbo(uint32_t /*a_oidObject*/) {}
int32_t CQDSModule::IsObjectInLimbo(uint32_t /*a_oidObject*/) const { return 0; }
void CQDSModule::CleanUpLimboList() {}
void CQDSModule::SetScriptName(int32_t /*a_nIndex*/, const CTavString& /*a_sName*/) {}
uint8_t CQDSModule::GetCampaignId() const { return 0; }
