// The game's texts are bytes of a Windows code page, chosen by the talk table's language; the
// toolkits and terminals around it speak UTF-8 or the locale's character set. This layer turns one
// into the other (over iconv) for the dedicated server's window and console, the editor and the
// other tools:
//
//   language 5             CP1250  (East European)
//   language 128           CP949   (Korean)
//   languages 129, 130     CP950   (Traditional Chinese)
//   language 131           CP932   (Japanese)
//   every other language   CP1252  (Western)
//
// Nothing here depends on the process locale except TerminalCharset, which reads it.
//
// Game text coming in (from a talk table or from the network) may be any bytes: a sequence that is
// not valid in the code page (a lone lead byte, a double-byte character cut off at the end of a
// field) becomes U+FFFD, and the conversion always goes on to the end of the text. Text going out
// loses exactly the characters the target cannot hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qdv::codepage {

// The iconv name of the code page of a talk-table language.
const char* CodePageName(int32_t a_nLanguage);

// Code-page bytes of that language as UTF-8; invalid sequences become U+FFFD.
std::string ToUtf8(std::string_view a_sBytes, int32_t a_nLanguage);

// UTF-8 text as code-page bytes of that language. A character the code page cannot hold, and any
// byte that is not valid UTF-8, is dropped. With a_nMaxBytes the result is cut to at most that many
// bytes, never inside a character.
std::string FromUtf8(std::string_view a_sText, int32_t a_nLanguage, size_t a_nMaxBytes = std::string::npos);

// Code-page bytes as text in another character set (an iconv name, as TerminalCharset gives):
// invalid sequences read as U+FFFD, and a character the target cannot hold is written as "?".
std::string ToCharset(std::string_view a_sBytes, int32_t a_nLanguage, const std::string& a_sCharset);

// Text in another character set as code-page bytes; what is invalid there, or what the code page
// cannot hold, is dropped.
std::string FromCharset(std::string_view a_sText, const std::string& a_sCharset, int32_t a_nLanguage);

// The character set of the terminal as the environment's locale names it (LC_ALL, LC_CTYPE, LANG),
// without changing the process locale; "ANSI_X3.4-1968" (ASCII) when the locale names none.
std::string TerminalCharset();

}  // namespace qdv::codepage
