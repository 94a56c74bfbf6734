#include "clientapp/clientconvertportrait.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "clientapp/clientscreenshot.h"
#include "lumarin/consolefunc.h"
#include "lumarin/imageops.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "readjpeg/readjpeg.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

namespace convert_portrait {

std::unique_ptr<ConsoleFunc> s_pCommand;

// The folder of the portraits alias, Windows style with its closing backslash.
constexpr const char* kDefaultFolder = ".\\portraits\\";

void Log(const std::string& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(a_sLine.c_str()));
    }
}

// Letters, digits, '_' and '-' only: nothing that could leave the folder or name another file.
bool IsPortraitName(const std::string& a_sName)
{
    if (a_sName.empty()) {
        return false;
    }
    for (const char c : a_sName) {
        const bool l_bAllowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!l_bAllowed) {
            return false;
        }
    }
    return qdv::path::IsPlainFileName(a_sName) && !qdv::path::LeavesFolder(a_sName);
}

std::string PortraitFolder()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        const CTavString& r_sFolder = g_pTavBase->m_pAliases->GetAliasPath(CTavString("PORTRAITS"));
        if (!r_sFolder.IsEmpty()) {
            return r_sFolder.CStr();
        }
    }
    return kDefaultFolder;
}

// The photograph as 1 or 3 bytes per pixel, rows top first, in a new[] buffer; grey pictures
// become colour ones, as the portraits are.
std::unique_ptr<uint8_t[]> ReadPhotograph(const std::string& a_sNativePath, int32_t& r_nWidth, int32_t& r_nHeight)
{
    int l_nWidth = 0;
    int l_nHeight = 0;
    int l_nComponents = 0;
    uint8_t* l_pDecoded = ReadJpeg(a_sNativePath.c_str(), &l_nWidth, &l_nHeight, &l_nComponents);
    if (l_pDecoded == nullptr) {
        return nullptr;
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> l_decoded(l_pDecoded, &std::free);
    // A picture without pixels is refused before anything divides by its sides.
    const uint64_t l_nPixels = ImageByteCount(l_nWidth, l_nHeight, 3) / 3;
    if (l_nPixels == 0 || (l_nComponents != 1 && l_nComponents != 3)) {
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> l_pPixels(new (std::nothrow) uint8_t[static_cast<size_t>(l_nPixels) * 3]);
    if (l_pPixels == nullptr) {
        return nullptr;
    }
    for (uint64_t i = 0; i < l_nPixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            l_pPixels[i * 3 + c] = l_pDecoded[l_nComponents == 3 ? i * 3 + c : i];
        }
    }
    r_nWidth = l_nWidth;
    r_nHeight = l_nHeight;
    return l_pPixels;
}

}  // namespace convert_portrait

namespace cpc = convert_portrait;

bool PortraitCrop(int32_t a_nWidth, int32_t a_nHeight, CPortraitCrop& r_crop)
{
    if (a_nWidth <= 0 || a_nHeight <= 0) {
        return false;
    }
    const int64_t w = a_nWidth;
    const int64_t h = a_nHeight;
    r_crop = CPortraitCrop{0, 0, a_nWidth, a_nHeight};
    // w / h against 0.64 = 16 / 25, and the new sides h x 0.64 + 0.5 and w x 1.5625 + 0.5, in
    // whole numbers so that no rounding of the quotient moves a border.
    if (w * 25 > h * 16) {
        r_crop.m_nWidth = static_cast<int32_t>((h * 64 + 50) / 100);
        r_crop.m_nX = static_cast<int32_t>((w - r_crop.m_nWidth) / 2);
    } else if (w * 25 < h * 16) {
        r_crop.m_nHeight = static_cast<int32_t>((w * 25 + 8) / 16);
        r_crop.m_nY = static_cast<int32_t>((h - r_crop.m_nHeight) / 2);
    }
    return r_crop.m_nWidth > 0 && r_crop.m_nHeight > 0;
}

std::vector<uint8_t> BuildPortrait(const uint8_t* a_pPixels, int32_t a_nWidth, int32_t a_nHeight,
                                   int32_t a_nBytesPerPixel, const CPortraitSize& a_size)
{
    CPortraitCrop l_crop;
    if (a_pPixels == nullptr || !PortraitCrop(a_nWidth, a_nHeight, l_crop) ||
        a_size.m_nFileHeight < a_size.m_nImageHeight) {
        return {};
    }
    std::unique_ptr<uint8_t[]> l_pCropped(CopyRect(a_pPixels, a_nWidth, a_nHeight, a_nBytesPerPixel, l_crop.m_nX,
                                                   l_crop.m_nY, l_crop.m_nWidth, l_crop.m_nHeight));
    if (l_pCropped == nullptr) {
        return {};
    }
    std::unique_ptr<uint8_t[]> l_pScaled(ResampleImage(l_pCropped.get(), l_crop.m_nWidth, l_crop.m_nHeight,
                                                       a_nBytesPerPixel, a_size.m_nWidth, a_size.m_nImageHeight));
    const uint64_t l_nBytes = ImageByteCount(a_size.m_nWidth, a_size.m_nFileHeight, a_nBytesPerPixel);
    if (l_pScaled == nullptr || l_nBytes == 0) {
        return {};
    }
    // Rows top first: the padding above, the picture below, so that a file written bottom row
    // first begins with the picture.
    std::vector<uint8_t> l_portrait(static_cast<size_t>(l_nBytes), 0);
    const size_t l_nPadding =
        static_cast<size_t>(a_size.m_nFileHeight - a_size.m_nImageHeight) * static_cast<size_t>(a_size.m_nWidth) *
        static_cast<size_t>(a_nBytesPerPixel);
    CopyImage(l_portrait.data() + l_nPadding, l_pScaled.get(), a_size.m_nWidth, a_size.m_nImageHeight,
              a_nBytesPerPixel);
    return l_portrait;
}

const char* ConvertPortrait(const char* a_pArgument)
{
    const std::string l_sName = std::string(a_pArgument != nullptr ? a_pArgument : "").substr(0, kPortraitNameLength);
    if (!cpc::IsPortraitName(l_sName)) {
        cpc::Log("ConvertPortrait: refused portrait name \"" + l_sName + "\"");
        return kConvertPortraitReadError;
    }
    const std::string l_sFolder = cpc::PortraitFolder();
    const std::string l_sSource = qdv::path::ToNative(l_sFolder + l_sName + ".jpg");
    for (const CPortraitSize& r_size : kPortraitSizes) {
        // The photograph is read for every size; the files of earlier sizes stay when it fails.
        int32_t l_nWidth = 0;
        int32_t l_nHeight = 0;
        const std::unique_ptr<uint8_t[]> l_pPhoto = cpc::ReadPhotograph(l_sSource, l_nWidth, l_nHeight);
        if (l_pPhoto == nullptr) {
            cpc::Log("ConvertPortrait: cannot read " + l_sSource);
            return kConvertPortraitReadError;
        }
        const std::vector<uint8_t> l_portrait = BuildPortrait(l_pPhoto.get(), l_nWidth, l_nHeight, 3, r_size);
        const std::vector<uint8_t> l_file =
            BuildTgaFile(l_portrait.empty() ? nullptr : l_portrait.data(), r_size.m_nWidth, r_size.m_nFileHeight, 3);
        const std::string l_sTarget = qdv::path::ToNative(l_sFolder + l_sName + r_size.m_pSuffix + ".tga");
        std::string l_sError;
        if (l_file.empty() || !qdv::safewrite::WriteFile(l_sTarget, l_file.data(), l_file.size(), &l_sError)) {
            cpc::Log("ConvertPortrait: cannot write " + l_sTarget + ": " + l_sError);
            return kConvertPortraitWriteError;
        }
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("PORTRAITS:"));
    }
    return kConvertPortraitDone;
}

namespace convert_portrait {

// The console only reads the answer, which lives as long as the program.
char* ConvertPortraitCommand(char* a_pArgument)
{
    static char s_aReply[128];
    std::snprintf(s_aReply, sizeof(s_aReply), "%s", ::ConvertPortrait(a_pArgument));
    return s_aReply;
}

}  // namespace convert_portrait

void RegisterConvertPortraitCommand()
{
    cpc::s_pCommand = std::make_unique<ConsoleFunc>("ConvertPortrait", &cpc::ConvertPortraitCommand);
}

void UnregisterConvertPortraitCommand()
{
    cpc::s_pCommand.reset();
}
