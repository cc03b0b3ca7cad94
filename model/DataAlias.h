// Exported read-only arrays that share storage. The generated crumple data defines each
// run of identical elements once and names every array that holds it by an alias: a
// symbol with the array's own name, size and type at an offset into the storage. A reader
// of the library sees the same symbols, sizes and contents as with a definition each.
#ifndef DV_MODEL_DATA_ALIAS_H
#define DV_MODEL_DATA_ALIAS_H

// A storage named only by aliases: defined with external linkage, so it is always emitted
// under its own name for the aliases to reach, and never exported itself.
#define DV_DATA_STORAGE __attribute__((visibility("hidden")))

// Defines the array `name` (declared in C++ as usual) as the sizeBytes bytes that start
// offsetBytes into `storage`, an array defined in the same file. "%object" is the spelling
// of the symbol type that every ELF assembler reads (ARM's takes '@' for a comment).
// WebAssembly's assembler has no ELF symbol types; there the alias is a data symbol by
// what it is set to.
// clang-format off
#if defined(__wasm__)
#define DV_DATA_ALIAS(name, storage, offsetBytes, sizeBytes) \
  asm(".globl " #name "\n"                                    \
      ".size " #name ", " #sizeBytes "\n"                     \
      ".set " #name ", " #storage " + " #offsetBytes)
#else
#define DV_DATA_ALIAS(name, storage, offsetBytes, sizeBytes) \
  asm(".globl " #name "\n"                                    \
      ".type " #name ", %object\n"                            \
      ".size " #name ", " #sizeBytes "\n"                     \
      ".set " #name ", " #storage " + " #offsetBytes)
#endif
// clang-format on

#endif
