#pragma once

#include "engine/StateBlock.h"

#include <optional>

/** A saved-state block around any bytes: the magic, a length field (the text's size unless given),
    the text, a zero byte. */
inline juce::MemoryBlock makeStateBlock (const juce::MemoryBlock& text, std::optional<int> lengthField = {}, juce::uint32 magic = StateBlock::magic)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (lengthField.value_or ((int) text.getSize()));
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock makeStateBlock (const juce::String& text, std::optional<int> lengthField = {})
{
    return makeStateBlock (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), lengthField);
}

/** A block of `size` bytes whose length field covers them all and whose text is spaces with no zero
    byte, as a hostile or broken host might hand over. */
inline juce::MemoryBlock makeHugeStateBlock (size_t size)
{
    juce::MemoryBlock block (size, false);
    block.fillWith ((juce::uint8) ' ');
    juce::MemoryOutputStream head;
    head.writeInt ((int) StateBlock::magic);
    head.writeInt ((int) size - 8);
    block.copyFrom (head.getData(), 0, head.getDataSize());
    return block;
}
