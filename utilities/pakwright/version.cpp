#include "pakwright/commonfiles.h"

namespace qdv::pakwright {

std::string GetVersionString(const std::string&, const std::string&) { return std::string(); }

std::string GetOwnVersionString(const std::string&) { return std::string(); }

}  // namespace qdv::pakwright
