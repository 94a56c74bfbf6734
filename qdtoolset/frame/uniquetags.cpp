#include "qdtoolset/uniquetags.h"

#include <QSet>

#include <memory>
#include <string>

#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"

namespace uniquetags_cpp {

constexpr int kAllAttributes = 63;

template <class List>
void AddTags(const List& a_list, QStringList& r_tags)
{
    for (const auto& r_pInstance : a_list) {
        if (r_pInstance != nullptr) {
            r_tags.append(TavToQString(r_pInstance->Tag));
        }
    }
}

bool CollectAreaTags(void*, TGITFile* a_pFile, QStringList* a_pTags, bool*)
{
    AddTags(a_pFile->Creatures, *a_pTags);
    AddTags(a_pFile->Items, *a_pTags);
    AddTags(a_pFile->Doors, *a_pTags);
    AddTags(a_pFile->Encounters, *a_pTags);
    AddTags(a_pFile->Placeables, *a_pTags);
    AddTags(a_pFile->Sounds, *a_pTags);
    AddTags(a_pFile->Stores, *a_pTags);
    AddTags(a_pFile->Triggers, *a_pTags);
    AddTags(a_pFile->Waypoints, *a_pTags);
    return false;
}

// The tag a blueprint of the kind carries once loaded by name: the file its Load opens (the
// current type, then the old one) and the top struct's "Tag", empty when there is none. Only the
// tag is read: the rest of a blueprint (a creature's feats, skills and inventory) plays no part.
CTavString ReadBlueprintTag(const QString& a_sName, EQDBlueprintKind a_kind)
{
    const TQDBlueprintKind& r_kind = GetBlueprintKind(a_kind);
    TQDObject l_data;
    std::unique_ptr<CResGFF> l_pGFF = OpenBlueprintGFF(l_data, QStringToTav(a_sName), kNoResType, r_kind.m_pFileType,
                                                       r_kind.m_pOldFileType, r_kind.m_nCurrentType, r_kind.m_nOldType);
    CResGFFStructRef l_top;
    if (l_pGFF == nullptr || !l_pGFF->GetTopLevelStruct(&l_top)) {
        return CTavString();
    }
    int32_t l_bFound = 0;
    return l_pGFF->ReadFieldCTavString(&l_top, "Tag", &l_bFound);
}

// The tag of every blueprint of the kind among the work folder's files (mask "*.UTC" and so on,
// without regard to case), in listing order.
void AddBlueprintTags(const QStringList& a_files, const char* a_pMask, EQDBlueprintKind a_kind, QStringList& r_tags)
{
    const QString l_sExtension = QString::fromLatin1(a_pMask + 1);
    for (const QString& r_sPath : a_files) {
        if (!r_sPath.endsWith(l_sExtension, Qt::CaseInsensitive)) {
            continue;
        }
        const qsizetype l_nSlash = r_sPath.lastIndexOf(QLatin1Char('/')) + 1;
        const QString l_sName = r_sPath.mid(l_nSlash, r_sPath.size() - l_nSlash - l_sExtension.size());
        r_tags.append(TavToQString(ReadBlueprintTag(l_sName, a_kind)));
    }
}

}  // namespace uniquetags_cpp

QStringList CollectModuleTags()
{
    QStringList l_tags;
    const QStringList l_failed =
        TGITFile::ProcessGitFiles(0, &l_tags, false, &uniquetags_cpp::CollectAreaTags, nullptr);
    if (!l_failed.isEmpty()) {
        // Their tags are unknown: a proposed tag may meet one of them.
        TavResLog("Tags not collected from area(s) %s", l_failed.join(QStringLiteral(", ")).toStdString().c_str());
    }
    const CTavString l_sWork = GetWorkFolderPath();
    if (l_sWork.IsEmpty()) {
        return l_tags;
    }
    // One listing serves the nine masks: each takes its own files from it in listing order.
    QStringList l_files;
    FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sWork.CStr())), QStringLiteral("*.UT?"), l_files, 0,
                      uniquetags_cpp::kAllAttributes);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTC", EQDBlueprintKind::kCreature, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTI", EQDBlueprintKind::kItem, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTD", EQDBlueprintKind::kDoor, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTE", EQDBlueprintKind::kEncounter, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTP", EQDBlueprintKind::kPlaceable, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTS", EQDBlueprintKind::kSound, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTT", EQDBlueprintKind::kTrigger, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTW", EQDBlueprintKind::kWaypoint, l_tags);
    uniquetags_cpp::AddBlueprintTags(l_files, "*.UTM", EQDBlueprintKind::kStore, l_tags);
    return l_tags;
}

CTavString MakeUniqueTag(const char* a_pPattern)
{
    QSet<QString> l_used;
    for (const QString& r_sTag : CollectModuleTags()) {
        l_used.insert(r_sTag.toLower());
    }
    for (int32_t n = 0;; ++n) {
        CTavString l_sTag;
        l_sTag.Format(a_pPattern, n);
        if (!l_used.contains(TavToQString(l_sTag).toLower())) {
            return l_sTag;
        }
    }
}

CTavString MakeUniqueCreatureTag()
{
    return MakeUniqueTag("QD_CREATURE_%03d");
}

CTavString MakeUniqueItemTag()
{
    return MakeUniqueTag("QD_ITEM_%03d");
}
