// For fuzz targets that bring up Qt widgets: Qt's font database takes fontconfig's caches, which
// fontconfig frees at no point before exit (the application object is kept to the end, as
// libFuzzer leaves through exit). The leak check is for our code, so that library is left out of it.
//
// A definition, not a declaration: the sanitizer looks the hook up by name, so each target's one
// source file includes this header once.
#pragma once

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
