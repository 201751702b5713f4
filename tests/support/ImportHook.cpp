#include "support/ImportHook.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace testhook {

namespace {

// The program's import address table entry for `function` of `module`.
void** ImportSlot(const char* module, const char* function)
{
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return nullptr;
    for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), module) != 0)
            continue;
        // The names are in the lookup table; the addresses bound to them at
        // the same places in the address table.
        const DWORD names = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
        auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; name->u1.AddressOfData; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slot->u1.Function);
        }
    }
    return nullptr;
}

} // namespace

ImportHook::ImportHook(const char* module, const char* function, void* standIn) : slot_(ImportSlot(module, function))
{
    if (!slot_)
        throw std::runtime_error(std::string("the program does not import ") + function);
    original_ = *slot_;
    Write(standIn);
}

ImportHook::~ImportHook()
{
    Write(original_);
}

void ImportHook::Write(void* value)
{
    DWORD was = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
    *slot_ = value;
    VirtualProtect(slot_, sizeof *slot_, was, &was);
    FlushInstructionCache(GetCurrentProcess(), slot_, sizeof *slot_);
}

} // namespace testhook
