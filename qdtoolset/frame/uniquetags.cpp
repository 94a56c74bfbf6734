#include "qdtoolset/uniquetags.h"

#include <QSet>

#include <memory>
#include <string>

#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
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

// The tag of every blueprint of the kind in the work folder (mask "*.UTC" and so on; names
// without regard to case).
template <class Blueprint>
void AddBlueprintTags(const QString& a_sFolder, const char* a_pMask, QStringList& r_tags)
{
    QStringList l_files;
    FindFilesInFolder(a_sFolder, QString::fromLatin1(a_pMask), l_files, 0, kAllAttributes);
    for (const QString& r_sPath : l_files) {
        const QString l_sFile = r_sPath.mid(r_sPath.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype l_nDot = l_sFile.lastIndexOf(QLatin1Char('.'));
        const QString l_sName = l_nDot < 0 ? l_sFile : l_sFile.left(l_nDot);
        auto l_pBlueprint = std::make_unique<Blueprint>();
        l_pBlueprint->Load(QStringToTav(l_sName), kNoResType);
        r_tags.append(TavToQString(l_pBlueprint->Tag));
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
    const QString l_sFolder = QString::fromStdString(qdv::path::ToNative(l_sWork.CStr()));
    uniquetags_cpp::AddBlueprintTags<TQDCreatureTemplate>(l_sFolder, "*.UTC", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDItemTemplate>(l_sFolder, "*.UTI", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDDoorTemplate>(l_sFolder, "*.UTD", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDEncounterTemplate>(l_sFolder, "*.UTE", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDPlaceableTemplate>(l_sFolder, "*.UTP", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDSoundTemplate>(l_sFolder, "*.UTS", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDTriggerTemplate>(l_sFolder, "*.UTT", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDWaypointTemplate>(l_sFolder, "*.UTW", l_tags);
    uniquetags_cpp::AddBlueprintTags<TQDStoreTemplate>(l_sFolder, "*.UTM", l_tags);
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
