#pragma once
// The program's version, for the version resource.
#define WINTREE_VERSION_MAJOR 1
#define WINTREE_VERSION_MINOR 0
#define WINTREE_VERSION_PATCH 0
#define WINTREE_VERSION_TEXT "1.0.0"
