// A part of platform/afx/afx.h, the same on both systems; each system's afx.h
// includes it after its COLORREF. Include afx.h, not this.
#pragma once

#include <span>

// ---- Resources -------------------------------------------------------------
//
// The program's resources are data that it compiles in: dialog templates,
// strings, icons and the version information. The program defines
// AfxProgramResources(); the library finds everything there by id. The
// Windows build also writes them into the program file's resource script
// (platform/afx/windows/resource_script.cpp).

struct AFX_DLGITEMTEMPLATE {
    LPCSTR windowClass;  // "Button", "Static" or "SysListView32"
    LPCSTR text;         // for an icon, "#" and the icon's resource id
    int id;
    short x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
};

struct AFX_DLGTEMPLATE {
    UINT id;
    LPCSTR caption;
    short x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
    LPCSTR fontFace;
    WORD pointSize;
    std::span<const AFX_DLGITEMTEMPLATE> items;
};

struct AFX_STRING_RESOURCE {
    UINT id;
    LPCSTR text;
};

// The program's usage, printed for --help: in Japanese, and in English for
// every other language. The Windows program takes no arguments and leaves
// them out of its resources.
constexpr UINT AFX_IDS_USAGE = 0xEF00;
constexpr UINT AFX_IDS_USAGE_ENGLISH = 0xEF01;

// A 16-colour icon: one text row per pixel row, one character per pixel,
// '.' for transparent and a hexadecimal digit for a colour of the palette.
struct AFX_ICON_RESOURCE {
    UINT id;
    int width;
    int height;
    std::span<const COLORREF, 16> palette;
    std::span<const LPCSTR> rows;
};

struct AFX_VERSION_RESOURCE {
    LPCSTR fileVersion;
    LPCSTR productVersion;
    LPCSTR internalName;
    LPCSTR originalFilename;
    LPCSTR productName;
    WORD language;
    WORD codePage;
};

struct AFX_RESOURCES {
    std::span<const AFX_DLGTEMPLATE> dialogs;
    std::span<const AFX_STRING_RESOURCE> strings;
    std::span<const AFX_ICON_RESOURCE> icons;
    const AFX_VERSION_RESOURCE* version;
};

const AFX_RESOURCES& AfxProgramResources();
