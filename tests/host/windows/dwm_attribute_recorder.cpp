/*
 * Swaps an address in the running executable's import table, so that its calls to
 * DwmSetWindowAttribute pass through a function that logs them and then forwards them. The setup
 * looks up the real function, walks the imports and overwrites the slots that hold its address. If
 * the library is not loaded, or the function or the import table is absent, nothing is changed.
 */
#include "dwm_attribute_recorder.h"

#include "event_log.h"

#include <windows.h>

#include <dwmapi.h>

#include <cstring>
#include <string>

namespace {

using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
// Has to be set before a slot is redirected, since the recorder calls it without a check.
SetAttribute realSetAttribute = nullptr;

HRESULT WINAPI recordingSetAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    std::string line = "dwm-attribute hwnd=" + std::to_string(reinterpret_cast<UINT_PTR>(window)) +
                       " attribute=" + std::to_string(attribute) + " size=" + std::to_string(size);
    // Only a value the size of a DWORD is read and logged, as in "size=4 value=1"; for other sizes
    // or a null pointer the line ends after the size.
    if (value != nullptr && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, value, sizeof(number));
        line += " value=" + std::to_string(number);
    }
    logEvent(line);
    return realSetAttribute(window, attribute, value, size);
}

} // namespace

void recordDwmSetWindowAttribute() {
    HMODULE dwmapi = GetModuleHandleW(L"dwmapi.dll");
    if (dwmapi == nullptr)
        return;
    realSetAttribute = reinterpret_cast<SetAttribute>(
        reinterpret_cast<void (*)()>(GetProcAddress(dwmapi, "DwmSetWindowAttribute")));
    if (realSetAttribute == nullptr)
        return;

    // A null name means the executable itself, so calls made from other modules are not recorded.
    // The offsets in its headers count from this base.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* descriptor =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        // The loader has bound every slot already; the one holding the real address is ours.
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
             slot->u1.Function != 0; ++slot) {
            // Slots are matched by address, not by name, so a second call of this function finds
            // nothing left to change.
            if (slot->u1.Function != reinterpret_cast<ULONG_PTR>(realSetAttribute))
                continue;
            DWORD protection = 0;
            // The table may lie in read-only memory, where the write would crash; the old
            // protection is put back afterwards.
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                           &protection);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(&recordingSetAttribute);
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
        }
    }
}
