// Opening and saving an area of the module work folder, and the walkable-ground verification that
// runs before every save.
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/messagequeue.h"
#include "qdtoolset/objectlist.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace areaopensave_cpp {

namespace fs = std::filesystem;

// Numeric ids of localized strings, looked up with GetTlkString, or with FormatTlkString where a
// name, a path or a count is filled in. The two CreaturesOff ids are alternatives: CheckWalkable
// picks one according to whether it runs for a save or for a verification on request.
constexpr int32_t kStrRefAreaSaved = 67383;
constexpr int32_t kStrRefInstancesNotWritten = 67368;
constexpr int32_t kStrRefWarningCaption = 63838;
constexpr int32_t kStrRefNotWritten = 8129;
constexpr int32_t kStrRefNotWrittenCaption = 8130;
constexpr int32_t kStrRefCreaturesOffSave = 67375;
constexpr int32_t kStrRefCreaturesOffVerify = 67376;
constexpr int32_t kStrRefObjectsOff = 67378;
constexpr int32_t kStrRefStartRemoved = 67379;
constexpr int32_t kStrRefVerified = 67387;
constexpr int32_t kStrRefObjectsCaption = 63840;

// Letters, digits and underscore, 1 to 16 of them: nothing that leaves the work folder.
bool IsPlainName(const std::string& a_sName)
{
    // The empty case needs its own test, because std::all_of is true for an empty range.
    if (a_sName.empty() || a_sName.size() > 16) {
        return false;
    }
    // The cast to unsigned char is required: std::isalnum is undefined for negative values, which
    // a plain char above 127 can become.
    return std::all_of(a_sName.begin(), a_sName.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
}

std::string Lower(std::string a_sText)
{
    std::transform(a_sText.begin(), a_sText.end(), a_sText.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return a_sText;
}

// The file "<name>.<ext>" of the folder, matched ignoring case; empty when there is none.
fs::path FindBeside(const fs::path& a_folder, const std::string& a_sName, const std::string& a_sExtension)
{
    const std::string l_sWanted = Lower(a_sName + "." + a_sExtension);
    std::error_code l_error;
    // The error_code forms are used so that a folder that is missing or cannot be read ends the
    // loop and yields the empty path instead of throwing.
    for (fs::directory_iterator l_it(a_folder, l_error), l_end; !l_error && l_it != l_end; l_it.increment(l_error)) {
        if (l_it->is_regular_file(l_error) && Lower(l_it->path().filename().string()) == l_sWanted) {
            return l_it->path();
        }
    }
    return fs::path();
}

// Whether the file is a GFF document of the type ("ARE ", "GIT ").
bool ParsesAs(const fs::path& a_file, const char* a_pType)
{
    std::ifstream l_in(a_file, std::ios::binary);
    const std::string l_bytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without the eof bit, so it is rejected
    // here. An empty file passes this test and falls to the size check below.
    if (!l_in.good() && !l_in.eof()) {
        return false;
    }
    // The first four bytes must equal the type, trailing space included. The upper bound keeps the
    // size well within the uint32_t it is cast to.
    if (l_bytes.size() < 8 || l_bytes.compare(0, 4, a_pType) != 0 || l_bytes.size() > 0x7FFFFFFFu) {
        return false;
    }
    // The header alone is not enough: the document must also load and give up its top level
    // struct. The bytes are declared before l_gff, so they outlive it.
    CResGFF l_gff;
    CResGFFStructRef l_top;
    return l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) == 1 &&
           l_gff.GetTopLevelStruct(&l_top) != 0;
}

// Whether the path lies inside the folder once both are made absolute and normal.
bool IsInside(const fs::path& a_file, const fs::path& a_folder)
{
    std::error_code l_error;
    // weakly_canonical accepts a path whose last parts do not exist yet, which matters for an area
    // file that has not been written before.
    const fs::path l_file = fs::weakly_canonical(a_file, l_error);
    const fs::path l_folder = fs::weakly_canonical(a_folder, l_error);
    if (l_error) {
        return false;
    }
    auto l_it = l_file.begin();
    // The paths are compared part by part, not as text. With the folder /mod/work, the file
    // /mod/work2/a.are fails at "work2" against "work", although the folder's text is a prefix of
    // it.
    for (const fs::path& r_part : l_folder) {
        // A path that ends in a separator yields an empty last part, which would match nothing in
        // the file's path.
        if (r_part.empty()) {
            continue;
        }
        if (l_it == l_file.end() || *l_it != r_part) {
            return false;
        }
        ++l_it;
    }
    return true;
}

// Adds plain pointers to the instances for the checks that work on TQDBase. Ownership stays with
// the unique_ptrs, so the list is valid only while those instances exist.
template <class T>
void Append(std::vector<TQDBase*>& r_list, const std::vector<std::unique_ptr<T>>& a_instances)
{
    for (const auto& l_pInstance : a_instances) {
        r_list.push_back(l_pInstance.get());
    }
}

// Builds one row of the object list. The index is the position in OffWalkCreatures or
// OffWalkObjects, and the kind tells which of the two; the OnSelect handler in OpenObjectList
// needs both to find the instance again.
TObjectListEntry EntryFor(TQDBase* a_pInstance, const char* a_pKind, int32_t a_nIndex)
{
    TObjectListEntry l_entry;
    l_entry.KindName = CTavString(a_pKind);
    l_entry.Index = a_nIndex;
    if (auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(a_pInstance)) {
        l_entry.Name = l_pCreature->Tag;
    }
    // Instances that are not creatures, and creatures with an empty tag, are named by kind and
    // index, for example "Objects 3".
    if (l_entry.Name.GetLength() == 0) {
        char l_aText[32];
        std::snprintf(l_aText, sizeof(l_aText), "%s %d", a_pKind, a_nIndex);
        l_entry.Name = CTavString(l_aText);
    }
    return l_entry;
}

// Without a frame or a message queue the text is dropped silently, so callers need no checks of
// their own.
void PostMessage(TfrmFrame* a_pFrame, const CTavString& a_sText)
{
    if (a_pFrame != nullptr && a_pFrame->MessageQueue() != nullptr) {
        a_pFrame->MessageQueue()->Post(a_sText);
    }
}

}  // namespace areaopensave_cpp

// Takes the file name without folder and last extension, and returns an empty string unless the
// rest is a plain name. "C:\work\area001.are" gives "area001"; "my.area.are" leaves "my.area",
// whose dot is refused. LoadFile and SaveFile both stop on the empty result.
std::string TfrmViewerArea::AreaNameFromPath() const
{
    const std::string l_sPath = FileName.CStr();
    const size_t l_nSlash = l_sPath.find_last_of("\\/");
    std::string l_sName = l_nSlash == std::string::npos ? l_sPath : l_sPath.substr(l_nSlash + 1);
    const size_t l_nDot = l_sName.find_last_of('.');
    if (l_nDot != std::string::npos) {
        l_sName.resize(l_nDot);
    }
    return areaopensave_cpp::IsPlainName(l_sName) ? l_sName : std::string();
}

// Returns 1 when the area is open and 0 when it was refused. Both refusals come before Area,
// GitFile or the camera are touched.
int TfrmViewerArea::LoadFile()
{
    using namespace areaopensave_cpp;
    // 1. The area name, a plain resource name of the work folder.
    const std::string l_sName = AreaNameFromPath();
    const fs::path l_file(qdv::path::ToNative(FileName.CStr()));
    const fs::path l_folder = l_file.parent_path();
    if (l_sName.empty()) {
        TavResLog("Area view: \"%s\" names no area of the work folder; nothing opened", FileName.CStr());
        return 0;
    }
    // The files are tested before anything is taken from them: an area that cannot be read is
    // not opened, so that no later save overwrites it with an empty one.
    const fs::path l_are = FindBeside(l_folder, l_sName, "are");
    const fs::path l_git = FindBeside(l_folder, l_sName, "git");
    // Holds the first file that fails, the ARE before the GIT, and stays empty when both are good.
    // A missing file is reported under the path where it was expected; the short circuit keeps
    // ParsesAs from being called with an empty path.
    const fs::path l_bad = l_are.empty() || !ParsesAs(l_are, "ARE ")   ? (l_are.empty() ? l_folder / (l_sName + ".are") : l_are)
                           : l_git.empty() || !ParsesAs(l_git, "GIT ") ? (l_git.empty() ? l_folder / (l_sName + ".git") : l_git)
                                                                        : fs::path();
    if (!l_bad.empty()) {
        const QString l_sPath = QString::fromStdString(l_bad.string());
        TavResLog("Area view: %s is missing or unreadable; the area is not opened", l_bad.string().c_str());
        MessageBoxHidingPreview(this, QStringLiteral("The area file %1 is missing or cannot be read.").arg(l_sPath),
                                QString(), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
        return 0;
    }
    // 2.
    Area->LoadARE(CResRef(l_sName.c_str()), true);
    // The tiles take their light once the whole area stands (the engine's full bake).
    if (MainScene != nullptr) {
        MainScene->ComputeStaticLighting();
    }
    // The ResRef has to be filled before step 6, since the start area is recognised by comparing
    // EntryArea with it. CheckStartLocation makes the same comparison on every save.
    if (Area->ResRef.IsEmpty()) {
        Area->ResRef = CResRef(Lower(l_sName).substr(0, 16).c_str());
    }
    // 3.
    SoundTimeOfDay = Area->IsNight != 0 ? 2 : 1;
    // Without a tileset the height step falls back to 1, and the selector height then takes the
    // same value.
    HeightStep = Area->TileSet != nullptr ? Area->TileSet->Transition : 1.0f;
    SelectorHeight = Area->TileSet != nullptr ? Area->TileSet->SelectorHeight : HeightStep;
    // 4.
    CornerTerrain.assign(Area->TerrainGrid.size(), 0);
    // Both corner arrays get one zero per element of the area's own grids, so they must be sized
    // after LoadARE has filled those.
    CornerHeight.assign(Area->CornerHeights.size(), 0);
    // 5. Straight down on the middle of the area.
    CameraTarget = Vector{static_cast<float>(Area->Width) * 5.0f, static_cast<float>(Area->Height) * 5.0f, 0.0f};
    // The stored angles are set to zero to agree with the unrotated orientation given to the
    // camera below. With that orientation l_vBack is (0, 0, 1), so the camera stands
    // CameraDistance above the target. An area 8 wide and 6 high gets the target (40, 30, 0).
    CameraYaw = CameraPitch = 0.0f;
    if (ViewCamera != nullptr) {
        ViewCamera->SetOrientation(EulerToQuaternion(0.0f, 0.0f, 0.0f));
        const Vector l_vBack = RotateVectorByQuaternion(ViewCamera->GetOrientation(), Vector{0.0f, 0.0f, 1.0f});
        ViewCamera->SetPosition(CameraTarget.x + CameraDistance * l_vBack.x, CameraTarget.y + CameraDistance * l_vBack.y,
                                CameraTarget.z + CameraDistance * l_vBack.z);
    }
    // 6. The start marker lives while the start area is open.
    if (Frame != nullptr && Frame->Module != nullptr && Frame->Module->Info != nullptr &&
        Frame->Module->Info->EntryArea.IsEqual(Area->ResRef)) {
        // Example for the heading below: direction (0, 1) gives 0 degrees, (1, 0) gives -90 and
        // (-1, 0) gives 90. The sign of x is turned because angles about z grow counterclockwise.
        const TIFO& r_info = *Frame->Module->Info;
        // The heading in degrees about z (0 faces +y), as SetStartLocation writes the direction.
        const float l_fHeading = std::atan2(-r_info.EntryDirX, r_info.EntryDirY) * 57.29578f;
        TQDStartPositionInstance* l_pMarker =
            Frame->MakeStartPosition(MainScene, EulerToQuaternion(l_fHeading, 0.0f, 0.0f),
                                     Vector{r_info.EntryX, r_info.EntryY, r_info.EntryZ});
        l_pMarker->AddToScene();
        l_pMarker->ShowModel(IsKindShown(shown::kStartLocation));
    }
    // 7.
    GitFile->Load(CResRef(l_sName.c_str()));
    // The view is attached before ListInTree is called, and the instances are loaded before
    // either.
    GitFile->View = this;
    GitFile->ListInTree();
    // 8. - 10.
    UpdateAreaSoundPreview();
    // The view's own preferences come first and the global options second. If neither exists, fog
    // is switched off.
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (l_pOptions != nullptr && l_pOptions->ShowFog != 0) {
        FogOn();
    } else {
        FogOff();
    }
    // Comes after GitFile->Load, so that the show and hide settings reach the instances just
    // loaded.
    ApplyShownKindsToInstances();
    return 1;
}

// Returns 1 only when all three files are in place. On each earlier return SetModified(false) is
// not reached, so the area does not lose its modified mark through a failed save.
int TfrmViewerArea::SaveFile()
{
    using namespace areaopensave_cpp;
    // 1. A polygon half drawn is not saved.
    if (PolygonInProgress) {
        AbandonPolygon();
    }
    // 2.
    if (!VerifyArea(false)) {
        // Verification has already told the user the reason, so nothing more is shown here.
        // Objects off the walkable ground do not stop the save; creatures and a bad start location
        // do.
        return 0;
    }
    const std::string l_sName = AreaNameFromPath();
    const fs::path l_file(qdv::path::ToNative(FileName.CStr()));
    const fs::path l_folder = l_file.parent_path();
    if (l_sName.empty() || !IsInside(l_folder / (l_sName + ".are"), l_folder)) {
        TavResLog("Area view: \"%s\" names no area of the work folder; nothing saved", FileName.CStr());
        return 0;
    }
    // The three files are written beside their targets first and renamed into place only when all
    // three were written, so that a failed write leaves the saved area as it was.
    const fs::path l_staging = l_folder / (l_sName + ".save.tmp");
    std::error_code l_error;
    fs::remove_all(l_staging, l_error);
    fs::create_directory(l_staging, l_error);
    const std::string l_sStagedAre = (l_staging / (l_sName + ".are")).string();
    // Uses an error code of its own, because the rename failure below still reads
    // l_error.message() after the clean-up has run.
    auto l_cleanUp = [&] {
        std::error_code l_ignored;
        fs::remove_all(l_staging, l_ignored);
    };
    const QString l_sTarget = QString::fromStdString((l_folder / (l_sName + ".are")).string());
    // If the staging folder could not be created, the short circuit skips SaveARE and the same
    // message is shown.
    if (l_error || Area->SaveARE(CTavString(l_sStagedAre.c_str())) != 1) {
        l_cleanUp();
        TavResLog("Area view: %s not written", l_sTarget.toUtf8().constData());
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefNotWritten, QStringToTav(l_sTarget))),
                                TavToQString(GetTlkString(kStrRefNotWrittenCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return 0;
    }
    // Receives the staged ARE path, not the final one. The loop below expects the git and gic
    // files under the same base name in the staging folder.
    if (!GitFile->Save(CTavString(l_sStagedAre.c_str()))) {
        l_cleanUp();
        const QString l_sWork = QString::fromStdString(l_folder.string());
        TavResLog("Area view: the instance files of %s not written", l_sName.c_str());
        MessageBoxHidingPreview(this,
                                TavToQString(FormatTlkString(kStrRefInstancesNotWritten, QStringToTav(l_sWork))),
                                TavToQString(GetTlkString(kStrRefWarningCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return 0;
    }
    // Into place, each over the file of the same name in any letter case.
    for (const char* l_pExtension : {"are", "git", "gic"}) {
        const fs::path l_staged = l_staging / (l_sName + "." + l_pExtension);
        // An existing file keeps its own spelling: if the folder holds "Area001.GIT", that file is
        // replaced. Otherwise a file system that distinguishes case would end up with two files
        // for one resource.
        const fs::path l_old = FindBeside(l_folder, l_sName, l_pExtension);
        const fs::path l_target = l_old.empty() ? l_folder / (l_sName + "." + l_pExtension) : l_old;
        fs::rename(l_staged, l_target, l_error);
        if (l_error) {
            l_cleanUp();
            TavResLog("Area view: %s not renamed into place: %s", l_target.string().c_str(),
                      l_error.message().c_str());
            MessageBoxHidingPreview(
                this, TavToQString(FormatTlkString(kStrRefNotWritten, QStringToTav(QString::fromStdString(l_target.string())))),
                TavToQString(GetTlkString(kStrRefNotWrittenCaption)), qdv::forms::Icon::kWarning,
                qdv::forms::Buttons::kOk);
            return 0;
        }
    }
    l_cleanUp();
    // Runs only after the renames, so the resource manager reads the folder with the new files in
    // it.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    SetModified(false);
    PostMessage(Frame, FormatTlkString(kStrRefAreaSaved, GetLocalizedText(Area->Name)));
    return 1;
}

// Slides the camera sideways until its view axis passes through the start location, keeping height
// and orientation.
void TfrmViewerArea::CentreOnStartLocation()
{
    if (Frame == nullptr || Frame->Module == nullptr || Frame->Module->Info == nullptr || ViewCamera == nullptr) {
        return;
    }
    const TIFO& r_info = *Frame->Module->Info;
    const Vector l_vStart{r_info.EntryX, r_info.EntryY, r_info.EntryZ};
    const Vector l_vCamera = ViewCamera->GetPosition();
    const Vector l_vAxis = RotateVectorByQuaternion(ViewCamera->GetOrientation(), Vector{0.0f, 0.0f, 1.0f});
    // A view axis almost parallel to the ground has no usable meeting point with the start's
    // height, and the division below would blow up.
    if (std::fabs(l_vAxis.z) < 1e-6f) {
        return;
    }
    // Solves for the point where the axis reaches the start's height. A camera at (50, 50, 40)
    // looking straight down and a start at (20, 30, 0) give t = -40, the meeting point (50, 50, 0)
    // and the shift (-30, -20).
    const float t = (l_vStart.z - l_vCamera.z) / l_vAxis.z;
    const Vector l_vMeet{l_vCamera.x + t * l_vAxis.x, l_vCamera.y + t * l_vAxis.y, l_vStart.z};
    const Vector l_vShift{l_vStart.x - l_vMeet.x, l_vStart.y - l_vMeet.y, 0.0f};
    ViewCamera->SetPosition(l_vCamera.x + l_vShift.x, l_vCamera.y + l_vShift.y, l_vCamera.z);
    // The target moves by the same shift as the camera, so the distance and angle between them do
    // not change.
    CameraTarget = Vector{CameraTarget.x + l_vShift.x, CameraTarget.y + l_vShift.y, CameraTarget.z};
}

// Casts a vertical segment through the point and tests the material it hits. A missing scene or
// HitInfo counts as not walkable, so the checks then report their instances as off the ground.
bool TfrmViewerArea::IsWalkableAt(const Vector& a_vPoint, float a_fDepth)
{
    if (MainScene == nullptr || HitInfo == nullptr) {
        return false;
    }
    // Ground only.
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    // Starting one unit higher lets a point lying exactly on the ground still hit it. For z = 2
    // and a depth of 100 the segment runs from 3 down to -98.
    const int l_nKind = SegmentHitsScene(MainScene, Vector{a_vPoint.x, a_vPoint.y, a_vPoint.z + 1.0f},
                                         Vector{a_vPoint.x, a_vPoint.y, a_vPoint.z - a_fDepth}, l_vHit, *HitInfo);
    // The surface bit is tested against the WalkableMaterials mask; a hit on a material outside
    // the mask counts the same as no hit.
    const bool l_bWalkable = l_nKind != CHitInfo::kResultNothing && (HitInfo->m_nSurfaceBit & WalkableMaterials) != 0;
    // HitInfo is a shared member, so its first setting is put back to 0 before returning, after
    // the surface bit has been read.
    HitInfo->Set(0, kHitSurfacesButTriggers, 0);
    return l_bWalkable;
}

// The start location is checked first, and a failure there ends the run before any instance is
// tested. The selection is dropped in every case. The flag says whether stray objects alone should
// open the object list; SaveFile passes false.
bool TfrmViewerArea::VerifyArea(bool a_bListObjects)
{
    Selection.clear();
    if (!CheckStartLocation()) {
        return false;
    }
    if (!CheckWalkable(a_bListObjects)) {
        return false;
    }
    areaopensave_cpp::PostMessage(Frame, GetTlkString(areaopensave_cpp::kStrRefVerified));
    return true;
}

bool TfrmViewerArea::CheckStartLocation()
{
    using namespace areaopensave_cpp;
    // A module without info, or whose start lies in another area, has nothing to check here and
    // passes.
    if (Frame == nullptr || Frame->Module == nullptr || Frame->Module->Info == nullptr || Area == nullptr ||
        !Frame->Module->Info->EntryArea.IsEqual(Area->ResRef)) {
        return true;
    }
    TIFO& r_info = *Frame->Module->Info;
    // The start location is searched 500 units down, while instances get 100.
    if (IsWalkableAt(Vector{r_info.EntryX, r_info.EntryY, r_info.EntryZ}, 500.0f)) {
        return true;
    }
    // The marker in the view and the module's entry data are removed together so that they agree.
    // The call still fails, which stops the current save; on the next run EntryArea no longer
    // matches this area and the check passes.
    Frame->DestroyStartPosition();
    r_info.EntryX = r_info.EntryY = r_info.EntryZ = 0.0f;
    r_info.EntryArea = CResRef();
    // The entry point belongs to the module info, so it is the frame that is marked as modified,
    // not the area.
    Frame->SetModified(true);
    MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefStartRemoved)),
                            TavToQString(GetTlkString(kStrRefWarningCaption)), qdv::forms::Icon::kWarning,
                            qdv::forms::Buttons::kOk);
    return false;
}

// Rebuilds both lists of instances off the walkable ground and reports them. Only creatures decide
// the result; items, placeables, encounters, spawn points, triggers and waypoints are reported but
// do not fail it.
bool TfrmViewerArea::CheckWalkable(bool a_bListObjects)
{
    using namespace areaopensave_cpp;
    OffWalkCreatures.clear();
    OffWalkObjects.clear();
    std::vector<TQDBase*> l_list;
    Append(l_list, GitFile->Creatures);
    const bool l_bCreatures = CheckCreaturesWalkable(l_list);
    l_list.clear();
    Append(l_list, GitFile->Items);
    CheckObjectsWalkable(l_list);
    l_list.clear();
    Append(l_list, GitFile->Placeables);
    CheckObjectsWalkable(l_list);
    l_list.clear();
    Append(l_list, GitFile->Encounters);
    CheckPolygonsWalkable(l_list);
    // Spawn points are owned by their encounter, so each encounter's points are gathered and
    // tested separately from its polygon.
    for (const auto& l_pEncounter : GitFile->Encounters) {
        l_list.clear();
        Append(l_list, l_pEncounter->m_lSpawnPoints);
        CheckObjectsWalkable(l_list);
    }
    l_list.clear();
    Append(l_list, GitFile->Triggers);
    CheckPolygonsWalkable(l_list);
    l_list.clear();
    Append(l_list, GitFile->Waypoints);
    CheckObjectsWalkable(l_list);

    CTavString l_sText;
    CTavString l_sCaption;
    if (!l_bCreatures) {
        l_sText = FormatTlkString(a_bListObjects ? kStrRefCreaturesOffVerify : kStrRefCreaturesOffSave,
                                  static_cast<int32_t>(OffWalkCreatures.size()));
        l_sCaption = GetTlkString(kStrRefWarningCaption);
    }
    if (!OffWalkObjects.empty()) {
        // With 2 creatures and 3 objects off the ground, one text carries both counts, separated
        // by a blank line, under the warning caption.
        if (l_bCreatures) {
            l_sCaption = GetTlkString(kStrRefObjectsCaption);
        } else {
            l_sText = l_sText + CTavString("\r\n\r\n");
        }
        l_sText = l_sText + FormatTlkString(kStrRefObjectsOff, static_cast<int32_t>(OffWalkObjects.size()));
    }
    // Stray creatures bring a message box and open the list whatever the flag says. Stray objects
    // alone only post to the message queue, and open the list when the flag is set, so a save is
    // not interrupted by them.
    if (!l_bCreatures) {
        PostMessage(Frame, l_sText);
        MessageBoxHidingPreview(this, TavToQString(l_sText), TavToQString(l_sCaption), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        OpenObjectList();
    } else if (!OffWalkObjects.empty()) {
        PostMessage(Frame, l_sText);
        if (a_bListObjects) {
            OpenObjectList();
        }
    }
    return l_bCreatures;
}

// Goes through all creatures even after a failure, because the list and the count in the message
// need every one of them.
bool TfrmViewerArea::CheckCreaturesWalkable(const std::vector<TQDBase*>& a_instances)
{
    bool l_bAll = true;
    for (TQDBase* l_pInstance : a_instances) {
        if (!IsWalkableAt(l_pInstance->m_vPosition, 100.0f)) {
            OffWalkCreatures.push_back(l_pInstance);
            l_bAll = false;
        }
    }
    return l_bAll;
}

// Returns nothing, since these instances never block a save; the caller looks at OffWalkObjects
// instead.
void TfrmViewerArea::CheckObjectsWalkable(const std::vector<TQDBase*>& a_instances)
{
    for (TQDBase* l_pInstance : a_instances) {
        if (!IsWalkableAt(l_pInstance->m_vPosition, 100.0f)) {
            OffWalkObjects.push_back(l_pInstance);
        }
    }
}

// One corner on walkable ground is enough for a polygon to pass. A polygon without points has no
// such corner and is listed.
void TfrmViewerArea::CheckPolygonsWalkable(const std::vector<TQDBase*>& a_polygons)
{
    for (TQDBase* l_pInstance : a_polygons) {
        const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(l_pInstance);
        if (l_pPolygon == nullptr) {
            continue;
        }
        const bool l_bAny = std::any_of(l_pPolygon->m_lPoints.begin(), l_pPolygon->m_lPoints.end(), [&](const Vector& v) {
            // The points are stored relative to the instance, so its position is added before the
            // test: point (2, 0, 0) of an instance at (30, 40, 0) is tested at (32, 40, 0).
            return IsWalkableAt(Vector{v.x + l_pInstance->m_vPosition.x, v.y + l_pInstance->m_vPosition.y,
                                       v.z + l_pInstance->m_vPosition.z},
                                100.0f);
        });
        if (!l_bAny) {
            OffWalkObjects.push_back(l_pInstance);
        }
    }
}

void TfrmViewerArea::OpenObjectList()
{
    using areaopensave_cpp::EntryFor;
    if (ObjectListForm == nullptr) {
        // The form is created once and kept in the member; later calls refill and show the same
        // one.
        ObjectListForm = std::make_unique<TfrmObjectList>(nullptr, this);
        // An entry picked in the list shows its object in the view.
        ObjectListForm->OnSelect = [this](const TObjectListEntry& a_entry) {
            // The kind must be spelled exactly as in the EntryFor calls below; any other text is
            // looked up in OffWalkObjects.
            const bool l_bCreature = a_entry.KindName == CTavString("Creatures");
            const std::vector<TQDBase*>& r_list = l_bCreature ? OffWalkCreatures : OffWalkObjects;
            // The lists are read at the moment of the click, not when the form was filled, so an
            // index that no longer fits is ignored.
            if (a_entry.Index >= 0 && static_cast<size_t>(a_entry.Index) < r_list.size()) {
                CentreViewOn(r_list[static_cast<size_t>(a_entry.Index)]->m_vPosition);
            }
        };
    }
    std::vector<TObjectListEntry> l_creatures;
    std::vector<TObjectListEntry> l_others;
    // Rows are added in list order with the position as index, which keeps the index valid for the
    // lookup in OnSelect.
    for (size_t i = 0; i < OffWalkCreatures.size(); ++i) {
        l_creatures.push_back(EntryFor(OffWalkCreatures[i], "Creatures", static_cast<int32_t>(i)));
    }
    for (size_t i = 0; i < OffWalkObjects.size(); ++i) {
        l_others.push_back(EntryFor(OffWalkObjects[i], "Objects", static_cast<int32_t>(i)));
    }
    ObjectListForm->Fill(l_creatures, l_others);
    ObjectListForm->show();
}
