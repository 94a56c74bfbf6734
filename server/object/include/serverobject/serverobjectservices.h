// CServerObjectServices: the server application's services table with the entries of this
// library filled in: the faction manager is made and deleted; the AI master is made, updated once per running frame and deleted here. A
// program installs it (SetServerAppServices) before it creates the server; the libraries above
// this one derive their tables from it.
#pragma once

#include "serverapp/serverappservices.h"
#include "tavbase/resref.h"

struct CQDSDialogReplyList;
struct CQDSDialogSpokenLine;

class CServerObjectServices : public CServerAppServices {
public:
    // The module's factions (empty until the module sets them up).
    CQDSFactionManager* CreateFactionManager() override;
    void DeleteFactionManager(CQDSFactionManager* a_pManager) override;
    // A new AI master owned by the server's internal object, its owner set.
    CServerAIMaster* CreateAIMaster(CServerTavAppInternal* a_pOwner) override;
    void DeleteAIMaster(CServerAIMaster* a_pMaster) override;
    // Runs the server's AI master (nothing without one).
    void UpdateAIMaster(CServerTavAppInternal* a_pServer) override;

    // ---- Conversations: server settings, scripts and the dialog messages (major 20) ----
    // A creature that stops talking leaves or ends its conversation.
    void EndConversation(CQDGameObject* a_pCreature) override;
    // Only the first participant chooses the replies.
    virtual int IsConversationPartyMode() { return 0; }
    // A player may join a conversation in progress.
    virtual int MayJoinConversation() { return 1; }
    // Runs the script with the caller; 1 when it ran. The return value of the run, when it gave
    // one: r_nType 3 for an integer.
    virtual int32_t RunConversationScript(const CTavString& a_sName, uint32_t a_oidCaller);
    virtual int32_t GetConversationScriptReturn(int32_t& r_nType, int32_t& r_nValue);
    // The text as any player reads it; answers the length of its talk-table sound in seconds.
    virtual float GetConversationText(const CTavLocString& a_sText, CTavString& r_sText);
    // Each answers whether the message left.
    virtual bool SendDialogEntry(int32_t /*a_nPlayerId*/, uint32_t /*a_oidOwner*/, uint32_t /*a_oidSpeaker*/,
                                 uint32_t /*a_oidPartner*/, const CTavLocString& /*a_sText*/, uint8_t /*a_nGender*/)
    {
        return true;
    }
    virtual bool SendDialogReplyList(const CQDSDialogReplyList& /*a_list*/) { return true; }
    // The reply another participant chose: its text, whether the conversation ends after it, its
    // link index, the current entry, and the participant's creature with its gender.
    virtual bool SendDialogReplyChosen(int32_t /*a_nPlayerId*/, const CTavLocString& /*a_sText*/, uint8_t /*a_bEnd*/,
                                       uint32_t /*a_nReply*/, uint32_t /*a_nEntry*/, uint32_t /*a_oidSpeaker*/,
                                       uint8_t /*a_nGender*/)
    {
        return true;
    }
    virtual bool SendDialogClose(int32_t /*a_nPlayerId*/) { return true; }
    // The line to the players around the speaker (participants as conversation chat).
    virtual void SendDialogSpokenText(const CQDSDialogSpokenLine& /*a_line*/) {}
    // The object's conversation event with the code to the player (-1: every player).
    virtual void SendConversationEvent(int32_t /*a_nPlayerId*/, uint32_t /*a_oidObject*/, int32_t /*a_nCode*/) {}
    // A one-liner spoken as talk (to players within 20 units).
    virtual void SendSpokenTalk(uint32_t /*a_oidSpeaker*/, const CTavLocString& /*a_sText*/, const CResRef& /*a_cSound*/,
                                uint8_t /*a_nGender*/)
    {
    }
    // ---- Player panels: object places and script events ----
    void GetPosition(CQDGameObject* a_pObject, float* r_pPosition) override;
    void QueueObjectScriptEvent(uint32_t a_nEventType, uint32_t a_nCallerId, uint32_t a_nObjectId) override;
    // ---- Departed players: where a leaving player's character stands ----
    CQDGameObject* GetAreaOf(CQDGameObject* a_pObject) override;
};

// The table in use as the object library's (a table of least bodies when the installed one is
// not derived from it).
CServerObjectServices& GetObjectServices();
