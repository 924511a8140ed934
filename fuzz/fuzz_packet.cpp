// Data packets from untrusted JSON: the reader either refuses the text with its own error or
// returns a packet that passes its checks and survives writing and reading back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/Check.h"
#include "vcl/Exceptions.h"
#include "vcl/data/Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vcl::DataPacket packet;
    try {
        packet = vcl::ParseDataPacket(text).Packet();
    } catch (const vcl::EDatabaseError&) {
        return 0;
    }
    try {
        vcl::CheckPacket(packet);
    } catch (const vcl::EDatabaseError&) {
        FUZZ_CHECK(false, "a packet the reader accepted fails its own checks");
    }
    const std::string written = vcl::PacketText(packet);
    vcl::DataPacket again;
    try {
        again = vcl::ParseDataPacket(written).Packet();
    } catch (const vcl::EDatabaseError&) {
        FUZZ_CHECK(false, "a written packet is not readable");
    }
    FUZZ_CHECK(again == packet, "a packet changes when written and read back");
    return 0;
}
