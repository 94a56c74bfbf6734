// The version texts that every program of this build reports (on Windows they came from each
// program's version resource). The build number is what two game programs compare before they
// connect, so it goes up whenever the network messages or the saved formats change.
//
// The build (cmake/qdv.cmake) reads the "FileVersion", "PrivateBuild" and "ProductVersion" texts
// from this file into each program's version record (the ELF section .qdv.version), so keep each
// on one line in this form.
#pragma once

constexpr const char* TAV_VERSION_FILE_VERSION = "1.0.0.1";

constexpr const char* TAV_VERSION_PRIVATE_BUILD = "1";
constexpr const char* TAV_VERSION_PRODUCT_VERSION = "1.0.0.1";
constexpr const char* TAV_VERSION_INTERNAL_NAME = "QDV";
constexpr const char* TAV_VERSION_LEGAL_NOTICE = "Copyright (C) Ambervale. All rights reserved.";
