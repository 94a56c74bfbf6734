#include "serverworld/qdsstore.h"

#include <cstdio>
#include <vector>

#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsstore_detail {

constexpr int kResTypeStoreBlueprint = 2051;
constexpr uint32_t kScriptOpened = 22;
constexpr uint32_t kScriptClosed = 23;
// No page holds more goods than its 25 pages of 100 cells.
constexpr uint32_t kMaxGoodsPerPage = 2500;

CQDSModule::CScriptRunner* Runner(CQDSModule::CScriptRunner& r_default)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr && l_pModule->m_pScriptRunner != nullptr ? l_pModule->m_pScriptRunner : &r_default;
}

int32_t ClampPrice(double a_fPrice)
{
    if (a_fPrice >= 2147483647.0) {
        return 2147483647;
    }
    return static_cast<int32_t>(a_fPrice);
}

void ReadBaseItemList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel, CTavArrayList<int32_t>& r_list)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, a_pLabel)) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount && i < 4096; ++i) {
        CResGFFStructRef l_entry;
        int32_t l_bOk = 0;
        if (a_pGFF->GetListElement(&l_entry, &l_list, i)) {
            const int32_t l_nBase = a_pGFF->ReadFieldINT(&l_entry, "BaseItem", &l_bOk, -1);
            if (l_nBase >= 0) {
                r_list.Add(l_nBase);
            }
        }
    }
}

void WriteBaseItemList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pLabel,
                       const CTavArrayList<int32_t>& a_list)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, a_pLabel);
    for (int32_t i = 0; i < a_list.num; ++i) {
        CResGFFStructRef l_entry;
        if (a_pGFF->AddListElement(&l_entry, &l_list, CQDSStore::kRestrictedStructId)) {
            a_pGFF->WriteFieldINT(&l_entry, a_list[i], "BaseItem");
        }
    }
}

}  // namespace qdsstore_detail

CQDSStore::CQDSStore(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_STORE, a_nId, 1, 1)
{
    for (auto& r_pPage : m_aPages) {
        r_pPage = std::make_unique<CQDSItemRepository>(m_idSelf, 10, 10, 100, 1);
    }
    JoinAIMaster(this);
}

CQDSStore::~CQDSStore()
{
    for (auto& r_pPage : m_aPages) {
        r_pPage.reset();
    }
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr) {
        // Closing removes the customer: walk a copy of the list.
        std::vector<uint32_t> l_customers;
        for (int32_t i = 0; i < m_lstCustomers.num; ++i) {
            l_customers.push_back(m_lstCustomers[i].m_oidCustomer);
        }
        for (uint32_t l_oidCustomer : l_customers) {
            CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_oidCustomer);
            if (l_pPlayer != nullptr && l_pPlayer->m_pStoreState->m_nStoreId == m_idSelf) {
                l_pPlayer->m_pStoreState->CloseStore(l_pPlayer, true);
            }
        }
        if (CQDSModule* l_pModule = l_pApp->GetModule(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
            l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
        }
    }
    RemoveFromArea();
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->RemoveObject(this);
    }
}

void CQDSStore::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t /*a_nDay*/,
                             uint32_t /*a_nTimeOfDay*/)
{
    if (a_nEventId == QD_AI_EVENT_SCRIPT_EVENT && a_pEventData != nullptr) {
        auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
        CQDSModule::CScriptRunner l_default;
        if (l_pEvent->m_nType == qdsstore_detail::kScriptOpened) {
            m_oidLastOpener = a_oidCaller;
            qdsstore_detail::Runner(l_default)->RunScript(m_sScripts[0], m_idSelf);
        } else if (l_pEvent->m_nType == qdsstore_detail::kScriptClosed) {
            m_oidLastCloser = a_oidCaller;
            qdsstore_detail::Runner(l_default)->RunScript(m_sScripts[1], m_idSelf);
        }
        delete l_pEvent;
        return;
    }
    if (a_nEventId == QD_AI_EVENT_RUN_SITUATION) {
        CQDSModule::CScriptRunner l_default;
        qdsstore_detail::Runner(l_default)->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf);
        return;
    }
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    if (a_nEventId == QD_AI_EVENT_DESTROY) {
        delete this;
    }
}

int CQDSStore::LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag)
{
    auto l_pBlueprint =
        std::make_unique<CResGFF>(qdsstore_detail::kResTypeStoreBlueprint, "UTM ", CResRef(a_sResRef));
    CResGFFStructRef l_top;
    if (!IsPlainResourceName(a_sResRef) || !l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        char l_aLine[96];
        std::snprintf(l_aLine, sizeof(l_aLine), "Store template %s doesn't exist.\n", a_sResRef.CStr());
        Log(CTavString(l_aLine));
        return 0;
    }
    LoadStore(l_pBlueprint.get(), &l_top, a_sTag);
    m_sTemplateResRef = a_sResRef.LowerCase();
    LoadLocalVariables(l_pBlueprint.get(), &l_top);
    return 1;
}

int CQDSStore::LoadStore(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CTavString& a_sTag)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_sTag = (a_sTag.IsEmpty() ? a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, CTavString()) : a_sTag)
                 .FilterIdentifier();
    m_sLocName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bOk, CTavLocString());
    m_bBlackMarket = a_pGFF->ReadFieldBYTE(a_pStruct, "BlackMarket", &l_bOk, 0);
    m_nBlackMarketMarkDown = a_pGFF->ReadFieldINT(a_pStruct, "BM_MarkDown", &l_bOk, 0);
    m_nMarkDown = a_pGFF->ReadFieldINT(a_pStruct, "MarkDown", &l_bOk, 0);
    m_nMarkUp = a_pGFF->ReadFieldINT(a_pStruct, "MarkUp", &l_bOk, 0);
    m_nStoreGold = a_pGFF->ReadFieldINT(a_pStruct, "StoreGold", &l_bOk, -1);
    m_nIdentifyPrice = a_pGFF->ReadFieldINT(a_pStruct, "IdentifyPrice", &l_bOk, 100);
    m_nMaxBuyPrice = a_pGFF->ReadFieldINT(a_pStruct, "MaxBuyPrice", &l_bOk, -1);
    qdsstore_detail::ReadBaseItemList(a_pGFF, a_pStruct, "WillNotBuy", m_lstWillNotBuy);
    if (m_lstWillNotBuy.num == 0) {
        qdsstore_detail::ReadBaseItemList(a_pGFF, a_pStruct, "WillOnlyBuy", m_lstWillOnlyBuy);
    }
    m_sScripts[0] = a_pGFF->ReadFieldCResRef(a_pStruct, "OnOpenStore", &l_bOk, CResRef()).GetResRefStr();
    m_sScripts[1] = a_pGFF->ReadFieldCResRef(a_pStruct, "OnStoreClosed", &l_bOk, CResRef()).GetResRefStr();
    const CTavString l_sResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "ResRef", &l_bOk, CResRef()).GetResRefStr();
    if (l_bOk != 0 && IsPlainResourceName(l_sResRef)) {
        m_sTemplateResRef = l_sResRef;
    }

    CResGFFListRef l_pages;
    if (a_pGFF->GetList(&l_pages, a_pStruct, "StoreList")) {
        std::vector<CQDSItem*> l_work[kPages];
        const uint32_t l_nPages = a_pGFF->GetListCount(&l_pages);
        for (uint32_t l_nPage = 0; l_nPage < l_nPages && l_nPage < kPages; ++l_nPage) {
            CResGFFStructRef l_pageStruct;
            CResGFFListRef l_items;
            if (!a_pGFF->GetListElement(&l_pageStruct, &l_pages, l_nPage) ||
                !a_pGFF->GetList(&l_items, &l_pageStruct, "ItemList")) {
                continue;
            }
            const uint32_t l_nCount = a_pGFF->GetListCount(&l_items);
            for (uint32_t i = 0; i < l_nCount && i < qdsstore_detail::kMaxGoodsPerPage; ++i) {
                CResGFFStructRef l_entry;
                if (!a_pGFF->GetListElement(&l_entry, &l_items, i)) {
                    continue;
                }
                // A stored id that another object already holds gets a fresh id rather than
                // losing the good: a second store made from the same blueprint keeps its stock.
                auto* l_pItem =
                    NewItemForStoredId(a_pGFF->ReadFieldDWORD(&l_entry, "ObjectId", &l_bOk, QD_OBJECT_INVALID));
                if (l_pItem->LoadFromListEntry(a_pGFF, &l_entry, 0) == 0) {
                    delete l_pItem;
                    continue;
                }
                l_pItem->m_bInfinite = a_pGFF->ReadFieldBYTE(&l_entry, "Infinite", &l_bOk, 0);
                l_pItem->SetIdentified(1);
                std::vector<CQDSItem*>& r_list = l_work[GetItemPage(l_pItem)];
                size_t l_nAt = 0;
                while (l_nAt < r_list.size() && SortOrder(r_list[l_nAt], l_pItem) >= 0) {
                    ++l_nAt;
                }
                r_list.insert(r_list.begin() + static_cast<std::ptrdiff_t>(l_nAt), l_pItem);
            }
        }
        for (int32_t l_nPage = 0; l_nPage < kPages; ++l_nPage) {
            for (auto l_it = l_work[l_nPage].rbegin(); l_it != l_work[l_nPage].rend(); ++l_it) {
                CQDSItem* l_pItem = *l_it;
                if (AddItemToInventory(l_nPage, l_pItem, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell) ==
                    0) {
                    Log(CTavString("Store page is full; a good is dropped\n"));
                    delete l_pItem;
                    continue;
                }
                l_pItem->SetPossessor(m_idSelf, 1, 1, l_pItem->m_nStackSize);
            }
        }
    }
    CServerTavApp* l_pApp = App();
    if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr; l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    return 1;
}

int CQDSStore::SaveStore(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocName, "LocName");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bBlackMarket), "BlackMarket");
    a_pGFF->WriteFieldINT(a_pStruct, m_nBlackMarketMarkDown, "BM_MarkDown");
    a_pGFF->WriteFieldINT(a_pStruct, m_nMarkDown, "MarkDown");
    a_pGFF->WriteFieldINT(a_pStruct, m_nMarkUp, "MarkUp");
    a_pGFF->WriteFieldINT(a_pStruct, m_nStoreGold, "StoreGold");
    a_pGFF->WriteFieldINT(a_pStruct, m_nIdentifyPrice, "IdentifyPrice");
    a_pGFF->WriteFieldINT(a_pStruct, m_nMaxBuyPrice, "MaxBuyPrice");
    qdsstore_detail::WriteBaseItemList(a_pGFF, a_pStruct, "WillNotBuy", m_lstWillNotBuy);
    qdsstore_detail::WriteBaseItemList(a_pGFF, a_pStruct, "WillOnlyBuy", m_lstWillOnlyBuy);
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[0]), "OnOpenStore");
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[1]), "OnStoreClosed");
    CResGFFListRef l_pages;
    a_pGFF->AddList(&l_pages, a_pStruct, "StoreList");
    for (int32_t l_nPage = 0; l_nPage < kPages; ++l_nPage) {
        CResGFFStructRef l_pageStruct;
        if (!a_pGFF->AddListElement(&l_pageStruct, &l_pages, static_cast<uint32_t>(l_nPage))) {
            continue;
        }
        CResGFFListRef l_items;
        a_pGFF->AddList(&l_items, &l_pageStruct, "ItemList");
        for (int32_t i = 0; i < m_aPages[l_nPage]->GetItemCount(); ++i) {
            CQDSItem* l_pItem = m_aPages[l_nPage]->GetItemAtPos(i);
            CResGFFStructRef l_entry;
            if (l_pItem == nullptr || !a_pGFF->AddListElement(&l_entry, &l_items, static_cast<uint32_t>(i))) {
                continue;
            }
            a_pGFF->WriteFieldDWORD(&l_entry, l_pItem->m_idSelf, "ObjectId");
            a_pGFF->WriteFieldBYTE(&l_entry, static_cast<uint8_t>(l_pItem->m_bInfinite), "Infinite");
            l_pItem->SaveItem(a_pGFF, &l_entry, 0);
        }
    }
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "XPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "YPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "ZPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "XOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "YOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "ZOrientation");
    return 1;
}

void CQDSStore::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    SetPosition(a_fX, a_fY, a_fZ, 1);
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
}

void CQDSStore::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
    }
    SetArea(nullptr);
}

int32_t CQDSStore::GetItemPage(CQDSItem* a_pItem)
{
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    const int32_t l_nPanel = l_pBase != nullptr ? l_pBase->m_nStorePanel : 0;
    return l_nPanel > 4 ? 4 : l_nPanel;
}

int CQDSStore::SortOrder(CQDSItem* a_pFirst, CQDSItem* a_pSecond)
{
    CQDBaseItem* l_pFirst = a_pFirst->GetBaseItem();
    CQDBaseItem* l_pSecond = a_pSecond->GetBaseItem();
    const int l_nSortA = l_pFirst != nullptr ? l_pFirst->m_nStorePanelSort : 0;
    const int l_nSortB = l_pSecond != nullptr ? l_pSecond->m_nStorePanelSort : 0;
    if (l_nSortA != l_nSortB) {
        return l_nSortA > l_nSortB ? 1 : -1;
    }
    const uint32_t l_nValueA = a_pFirst->GetCost(0, 1, 0, 0);
    const uint32_t l_nValueB = a_pSecond->GetCost(0, 1, 0, 0);
    return l_nValueA > l_nValueB ? 1 : (l_nValueA < l_nValueB ? -1 : 0);
}

int CQDSStore::AddItemToInventory(int32_t a_nPage, CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY)
{
    if (a_nPage < 0 || a_nPage >= kPages || a_pItem == nullptr) {
        return 0;
    }
    CQDSItemRepository& r_page = *m_aPages[a_nPage];
    CQDSItem* l_pHead = r_page.GetItemAtPos(0);
    if (l_pHead == nullptr || SortOrder(l_pHead, a_pItem) <= 0) {
        CQDSItem* l_pPlaced = a_pItem;
        return r_page.AddItem(l_pPlaced, a_nX, a_nY, 0);
    }
    int32_t l_nStop = -1;
    for (int32_t i = r_page.GetItemCount() - 1; i >= 0; --i) {
        CQDSItem* l_pHeld = r_page.GetItemAtPos(i);
        if (l_pHeld == a_pItem) {
            return 0;
        }
        if (l_pHeld != nullptr && SortOrder(l_pHeld, a_pItem) > 0) {
            l_nStop = i;
            break;
        }
    }
    std::vector<CQDSItem*> l_taken;
    for (int32_t i = l_nStop; i >= 0; --i) {
        if (CQDSItem* l_pHeld = r_page.GetItemAtPos(i)) {
            l_taken.push_back(l_pHeld);
        }
    }
    for (CQDSItem* l_pHeld : l_taken) {
        r_page.RemoveItem(l_pHeld);
    }
    CQDSItem* l_pPlaced = a_pItem;
    const int l_nResult = r_page.AddItem(l_pPlaced, a_nX, a_nY, 0);
    for (CQDSItem* l_pHeld : l_taken) {
        CQDSItem* l_pBack = l_pHeld;
        r_page.AddItem(l_pBack, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0);
    }
    return l_nResult;
}

int CQDSStore::RemoveItemFromInventory(CQDSItem* a_pItem, int32_t a_nPage)
{
    if (a_nPage < 0 || a_nPage >= kPages) {
        return 0;
    }
    return m_aPages[a_nPage]->RemoveItem(a_pItem);
}

void CQDSStore::RemoveItem(CQDSItem* a_pItem)
{
    for (auto& r_pPage : m_aPages) {
        if (r_pPage->RemoveItem(a_pItem) != 0) {
            return;
        }
    }
}

int CQDSStore::GetItemInInventory(uint32_t a_oidItem)
{
    for (auto& r_pPage : m_aPages) {
        if (r_pPage->ContainsItemId(a_oidItem) != 0) {
            return 1;
        }
    }
    return 0;
}

int CQDSStore::HasItemWithTag(const CTavString& a_sTag)
{
    for (auto& r_pPage : m_aPages) {
        if (r_pPage->FindItemWithTag(a_sTag) != QD_OBJECT_INVALID) {
            return 1;
        }
    }
    return 0;
}

int CQDSStore::AcquireItem(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr || a_pItem->m_bPlot != 0) {
        return 0;
    }
    a_pItem->SetIdentified(1);
    CQDSCreature* l_pHolder = a_pItem->GetCreatureHolder();
    if (l_pHolder != nullptr) {
        if (CQDSItem* l_pBag = GetServerItem(a_pItem->m_oidPossessor); l_pBag != nullptr && l_pBag->m_pItemRepository) {
            l_pBag->m_pItemRepository->RemoveItem(a_pItem);
            a_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 1, a_pItem->m_nStackSize);
        } else {
            CreatureRemoveItem(l_pHolder, a_pItem, 1, 1);
        }
    }
    const int32_t l_nPage = GetItemPage(a_pItem);
    CQDSItemRepository& r_page = *m_aPages[l_nPage];
    for (int32_t i = 0; i < r_page.GetItemCount(); ++i) {
        CQDSItem* l_pGood = r_page.GetItemAtPos(i);
        if (l_pGood != nullptr && l_pGood != a_pItem && l_pGood->m_bInfinite != 0 && l_pGood->m_sTag == a_pItem->m_sTag &&
            l_pGood->CompareItem(a_pItem) != 0) {
            delete a_pItem;
            return 1;
        }
    }
    if (AddItemToInventory(l_nPage, a_pItem, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell) == 0) {
        // A page that cannot take the good gives it back, so it is never held by nobody: to the
        // creature that held it, else to the ground where that creature stands.
        CQDSItem* l_pBack = a_pItem;
        if (l_pHolder != nullptr &&
            l_pHolder->AcquireItem(l_pBack, m_idSelf, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell,
                                0) == 0) {
            if (CQDSArea* l_pArea = l_pHolder->GetArea()) {
                a_pItem->AddToArea(l_pArea, l_pHolder->m_vPosition[0], l_pHolder->m_vPosition[1],
                                   l_pHolder->m_vPosition[2], 1);
            }
        }
        return 0;
    }
    a_pItem->SetPossessor(m_idSelf, 1, 1, a_pItem->m_nStackSize);
    return 1;
}

int CQDSStore::SellItem(CQDSItem* a_pItem, CQDSCreature* a_pBuyer, uint8_t a_nX, uint8_t a_nY)
{
    if (a_pItem == nullptr || a_pBuyer == nullptr) {
        return 0;
    }
    if (a_pItem->m_bInfinite == 0) {
        const int32_t l_nPage = GetItemPage(a_pItem);
        if (RemoveItemFromInventory(a_pItem, l_nPage) == 0) {
            return 0;
        }
        CQDSItem* l_pGiven = a_pItem;
        if (a_pBuyer->AcquireItem(l_pGiven, m_idSelf, a_nX, a_nY, 1) == 0) {
            CQDSItem* l_pBack = a_pItem;
            m_aPages[l_nPage]->AddItem(l_pBack, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0);
            return 0;
        }
        return 1;
    }
    auto* l_pCopy = new CQDSItem(QD_OBJECT_INVALID);
    if (l_pCopy->CopyItem(a_pItem, 0) == 0) {
        delete l_pCopy;
        return 0;
    }
    l_pCopy->m_bInfinite = 0;
    CQDSItem* l_pGiven = l_pCopy;
    if (a_pBuyer->AcquireItem(l_pGiven, m_idSelf, a_nX, a_nY, 1) == 0) {
        delete l_pCopy;
        return 0;
    }
    return 1;
}

const CQDSStoreCustomer* CQDSStore::FindCustomer(uint32_t a_oidCustomer) const
{
    for (int32_t i = m_lstCustomers.num - 1; i >= 0; --i) {
        if (m_lstCustomers[i].m_oidCustomer == a_oidCustomer) {
            return &m_lstCustomers[i];
        }
    }
    return nullptr;
}

int CQDSStore::IsCustomer(uint32_t a_oidCreature) const
{
    return a_oidCreature != QD_OBJECT_INVALID && FindCustomer(a_oidCreature) != nullptr ? 1 : 0;
}

int32_t CQDSStore::GetCustomerMarkUp(uint32_t a_oidCustomer)
{
    const CQDSStoreCustomer* l_pCustomer = FindCustomer(a_oidCustomer);
    return m_nMarkUp + (l_pCustomer != nullptr ? l_pCustomer->m_nMarkUp : 0);
}

int32_t CQDSStore::GetCustomerMarkDown(uint32_t a_oidCustomer, int a_bStolen)
{
    const CQDSStoreCustomer* l_pCustomer = FindCustomer(a_oidCustomer);
    const int32_t l_nMarkDown =
        (a_bStolen != 0 ? m_nBlackMarketMarkDown : m_nMarkDown) + (l_pCustomer != nullptr ? l_pCustomer->m_nMarkDown : 0);
    return l_nMarkDown < 0 ? 0 : l_nMarkDown;
}

int32_t CQDSStore::CalculateItemBuyPrice(CQDSItem* a_pItem, uint32_t a_oidCustomer)
{
    if (a_pItem == nullptr || a_pItem->m_bPlot != 0) {
        return 0;
    }
    const uint32_t l_nValue = a_pItem->GetCost(1, 0, 0, 0);
    if (l_nValue == 0) {
        return 0;
    }
    // A percentage beyond what a byte holds pays its full amount, capped, rather than what is
    // left of it after cutting.
    int32_t l_nPercent = GetCustomerMarkDown(a_oidCustomer, a_pItem->m_bStolen);
    if (l_nPercent > 255) {
        l_nPercent = 255;
    }
    int32_t l_nPrice = qdsstore_detail::ClampPrice(static_cast<double>(l_nPercent) * l_nValue * 0.01);
    if (m_nMaxBuyPrice != -1 && l_nPrice >= m_nMaxBuyPrice) {
        l_nPrice = m_nMaxBuyPrice;
    }
    return l_nPrice < 1 ? 1 : l_nPrice;
}

int32_t CQDSStore::CalculateItemSellPrice(CQDSItem* a_pItem, uint32_t a_oidCustomer)
{
    if (a_pItem == nullptr || a_pItem->m_bPlot != 0) {
        return 0;
    }
    const uint32_t l_nValue = a_pItem->GetCost(1, 0, 0, 0);
    int32_t l_nPercent = GetCustomerMarkUp(a_oidCustomer);
    if (l_nPercent > 32767) {
        l_nPercent = 32767;
    } else if (l_nPercent < 0) {
        l_nPercent = 0;
    }
    const int32_t l_nPrice = qdsstore_detail::ClampPrice(static_cast<double>(l_nPercent) * l_nValue * 0.01);
    return l_nPrice < 1 ? 1 : l_nPrice;
}

int CQDSStore::GetIsRestrictedBuyItem(int32_t a_nBaseItem)
{
    if (m_lstWillNotBuy.Contains(a_nBaseItem) != 0) {
        return 1;
    }
    return m_lstWillOnlyBuy.num > 0 && m_lstWillOnlyBuy.Contains(a_nBaseItem) == 0 ? 1 : 0;
}

void CQDSStore::AddCustomer(CQDSPlayer* a_pPlayer, int8_t a_nMarkUp, int8_t a_nMarkDown)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    CQDSStoreCustomer l_customer;
    l_customer.m_oidCustomer = a_pPlayer->m_nGameObjectId;
    l_customer.m_nMarkUp = a_nMarkUp;
    l_customer.m_nMarkDown = a_nMarkDown;
    m_lstCustomers.Add(l_customer);
}

void CQDSStore::RemoveCustomer(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    for (int32_t i = m_lstCustomers.num - 1; i >= 0; --i) {
        if (m_lstCustomers[i].m_oidCustomer == a_pPlayer->m_nGameObjectId) {
            m_lstCustomers.RemoveAt(i);
            return;
        }
    }
}

void CQDSStore::SetScript(int32_t a_nIndex, const CTavString& a_sResRef)
{
    if (a_nIndex == 0 || a_nIndex == 1) {
        m_sScripts[a_nIndex] = a_sResRef;
    }
}

CQDSStore* CQDSStore::LoadAreaInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                       const float* a_pFacing)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pStore = NewRegisteredObject<CQDSStore>(a_oidObject);
    if (l_pStore == nullptr) {
        return nullptr;
    }
    if (l_pStore->LoadStore(a_pGff, a_pElement, CTavString()) == 0) {
        delete l_pStore;
        return nullptr;
    }
    if (a_pFacing != nullptr) {
        l_pStore->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    l_pStore->LoadObjectState(a_pGff, a_pElement);
    return l_pStore;
}

void CQDSStore::SendTransactionReply(CQDSPlayer* a_pPlayer, int a_nResult, uint32_t a_oidItem)
{
    CQDSMessage* l_pMessage = Message();
    if (a_pPlayer != nullptr && l_pMessage != nullptr) {
        l_pMessage->SendStoreTransaction(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nResult, a_oidItem,
                                         m_nStoreGold);
    }
}

int CQDSStore::PurchaseItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint32_t a_oidReceiver, uint8_t a_nX,
                            uint8_t a_nY)
{
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr && a_pCreature != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf)
                                                                         : nullptr;
    const auto l_reply = [&](int a_nResult) {
        SendTransactionReply(l_pPlayer, a_nResult, a_pItem != nullptr ? a_pItem->m_idSelf : QD_OBJECT_INVALID);
        return a_nResult;
    };
    if (a_pCreature == nullptr || a_pItem == nullptr || IsCustomer(a_pCreature->m_idSelf) == 0 ||
        GetItemInInventory(a_pItem->m_idSelf) == 0 ||
        (a_pItem->m_pItemRepository != nullptr && a_pItem->m_pItemRepository->GetItemCount() > 0)) {
        return l_reply(0);
    }
    CQDSItem* l_pBag = a_oidReceiver != a_pCreature->m_idSelf ? GetServerItem(a_oidReceiver) : nullptr;
    if (a_oidReceiver != a_pCreature->m_idSelf &&
        (l_pBag == nullptr || l_pBag->m_pItemRepository == nullptr || l_pBag->m_oidPossessor != a_pCreature->m_idSelf)) {
        return l_reply(0);
    }
    const int32_t l_nPrice = CalculateItemSellPrice(a_pItem, a_pCreature->m_idSelf);
    if (a_pCreature->m_nGold < l_nPrice) {
        return l_reply(0);
    }
    int l_nDone = 0;
    if (l_pBag == nullptr) {
        l_nDone = SellItem(a_pItem, a_pCreature, a_nX, a_nY);
    } else if (a_pItem->m_bInfinite != 0) {
        auto* l_pCopy = new CQDSItem(QD_OBJECT_INVALID);
        CQDSItem* l_pGiven = l_pCopy;
        if (l_pCopy->CopyItem(a_pItem, 0) != 0) {
            l_pCopy->m_bInfinite = 0;
            l_pCopy->m_oidPossessor = QD_OBJECT_INVALID;
            l_nDone = l_pBag->AcquireItem(l_pGiven, QD_OBJECT_INVALID, a_nX, a_nY, 1);
        }
        if (l_nDone == 0) {
            delete l_pCopy;
        }
    } else {
        const int32_t l_nPage = GetItemPage(a_pItem);
        RemoveItemFromInventory(a_pItem, l_nPage);
        a_pItem->m_oidPossessor = QD_OBJECT_INVALID;
        CQDSItem* l_pGiven = a_pItem;
        l_nDone = l_pBag->AcquireItem(l_pGiven, QD_OBJECT_INVALID, a_nX, a_nY, 1);
        if (l_nDone == 0) {
            a_pItem->m_oidPossessor = m_idSelf;
            CQDSItem* l_pBack = a_pItem;
            m_aPages[l_nPage]->AddItem(l_pBack, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0);
        }
    }
    if (l_nDone == 0) {
        return l_reply(0);
    }
    a_pCreature->RemoveGold(l_nPrice, 1);
    if (m_nStoreGold != -1) {
        const int64_t l_nGold = static_cast<int64_t>(m_nStoreGold) + l_nPrice;
        m_nStoreGold = l_nGold > 2147483647 ? 2147483647 : static_cast<int32_t>(l_nGold);
    }
    SendFeedback(a_pCreature, 103, QD_OBJECT_INVALID, 0);
    return l_reply(1);
}

int CQDSStore::SellItemToStore(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
{
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr && a_pCreature != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf)
                                                                         : nullptr;
    const uint32_t l_oidItem = a_pItem != nullptr ? a_pItem->m_idSelf : QD_OBJECT_INVALID;
    const auto l_reply = [&](int a_nResult) {
        SendTransactionReply(l_pPlayer, a_nResult, l_oidItem);
        return a_nResult;
    };
    if (a_pCreature == nullptr || a_pItem == nullptr || IsCustomer(a_pCreature->m_idSelf) == 0 ||
        a_pItem->GetCreatureHolder() != a_pCreature ||
        (a_pItem->m_pItemRepository != nullptr && a_pItem->m_pItemRepository->GetItemCount() > 0) ||
        a_pItem->m_bPlot != 0 || (a_pItem->m_bStolen != 0 && m_bBlackMarket == 0) || a_pItem->m_bCursed != 0 ||
        GetIsRestrictedBuyItem(a_pItem->m_nBaseItem) != 0) {
        return l_reply(0);
    }
    const int32_t l_nPrice = CalculateItemBuyPrice(a_pItem, a_pCreature->m_idSelf);
    if (l_nPrice <= 0) {
        SendFeedback(a_pCreature, 101, QD_OBJECT_INVALID, 0);
        return l_reply(0);
    }
    if (m_nStoreGold != -1 && m_nStoreGold < l_nPrice) {
        SendFeedback(a_pCreature, 249, QD_OBJECT_INVALID, 0);
        return l_reply(0);
    }
    if (AcquireItem(a_pItem) == 0) {
        return l_reply(0);
    }
    a_pCreature->AddGold(l_nPrice, 1);
    if (m_nStoreGold != -1) {
        m_nStoreGold = m_nStoreGold - l_nPrice < 0 ? 0 : m_nStoreGold - l_nPrice;
    }
    SendFeedback(a_pCreature, 103, QD_OBJECT_INVALID, 0);
    // A sold container closes in whichever panel shows it.
    for (CQDSInventoryPanelState* l_pPanel :
         {l_pPlayer != nullptr ? l_pPlayer->m_pInventoryState.get() : nullptr,
          l_pPlayer != nullptr ? l_pPlayer->m_pOtherInventoryState.get() : nullptr}) {
        if (l_pPanel != nullptr && l_pPanel->m_pContainerPanel->m_nContainerId == l_oidItem) {
            l_pPanel->m_pContainerPanel->SetContainer(l_pPlayer, QD_OBJECT_INVALID, 0);
            if (CQDSMessage* l_pMessage = Message()) {
                l_pMessage->SendContainerPanel(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), QD_OBJECT_INVALID,
                                               l_pPanel == l_pPlayer->m_pInventoryState.get() ? 1 : 0);
            }
        }
    }
    return l_reply(1);
}
