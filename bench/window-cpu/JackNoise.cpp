// A JACK client that plays stereo white noise on its two outputs until it is stopped: the feed of
// the window's CPU measurement (bench/window-cpu.sh). The channels share part of the noise, so the
// vectorscope shows a wide cloud inside its circle and the correlation meter a value between 0 and 1.
//   velk-jack-noise [client name]
#include <jack/jack.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace
{
jack_port_t* outputs[2] {};
std::uint32_t state = 0x12345678u;
std::atomic<bool> running { true };

// xorshift32: cheap, and the same noise on every run.
float nextNoise() noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float) state / 4294967296.0f - 0.5f;
}

int process (jack_nframes_t frames, void*)
{
    auto* left = static_cast<float*> (jack_port_get_buffer (outputs[0], frames));
    auto* right = static_cast<float*> (jack_port_get_buffer (outputs[1], frames));

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        const auto common = 0.35f * nextNoise(), apart = 0.25f * nextNoise();
        left[i] = common + apart;
        right[i] = common - apart;
    }

    return 0;
}

void stop (int) { running = false; }
} // namespace

int main (int argc, char** argv)
{
    const char* name = argc > 1 ? argv[1] : "noise";
    auto* client = jack_client_open (name, JackNoStartServer, nullptr);

    if (client == nullptr)
    {
        std::fprintf (stderr, "velk-jack-noise: no JACK server\n");
        return 1;
    }

    outputs[0] = jack_port_register (client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    outputs[1] = jack_port_register (client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    if (outputs[0] == nullptr || outputs[1] == nullptr || jack_set_process_callback (client, process, nullptr) != 0 || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "velk-jack-noise: could not start\n");
        jack_client_close (client);
        return 1;
    }

    std::signal (SIGINT, stop);
    std::signal (SIGTERM, stop);

    while (running)
        pause();

    jack_client_close (client);
    return 0;
}
