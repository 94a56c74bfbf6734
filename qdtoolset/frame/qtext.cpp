#include "qdtoolset/qtext.h"

#include <algorithm>
#include <string>

#include "platform/codepage.h"

namespace qtext_cpp {

int32_t g_nToolsetTextLanguage = 0;

}  // namespace qtext_cpp

int32_t GetTextLanguage()
{
    return qtext_cpp::g_nToolsetTextLanguage;
}

void SetTextLanguage(int32_t a_nLanguage)
{
    qtext_cpp::g_nToolsetTextLanguage = a_nLanguage;
}

QString TavToQString(const CTavString& a_sText)
{
    // Every code page of the game reads the bytes below 0x80 as ASCII: most texts need no
    // converter (and no second copy) at all.
    const char* l_pText = a_sText.CStr();
    const int l_nLength = a_sText.GetLength();
    if (std::all_of(l_pText, l_pText + l_nLength, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(l_pText, l_nLength);
    }
    return QString::fromStdString(qdv::codepage::ToUtf8(std::string_view(a_sText.CStr(), a_sText.GetLength()),
                                                        qtext_cpp::g_nToolsetTextLanguage));
}

CTavString QStringToTav(const QString& a_sText)
{
    const std::string l_sBytes = qdv::codepage::FromUtf8(a_sText.toStdString(), qtext_cpp::g_nToolsetTextLanguage);
    return CTavString(l_sBytes.c_str(), static_cast<int>(l_sBytes.size()));
}
