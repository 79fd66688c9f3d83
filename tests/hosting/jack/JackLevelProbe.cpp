// A JACK client for the Standalone's tests: it feeds a known stereo tone into the given input ports
// and records what comes back on the given output ports, then prints both levels (RMS, dBFS) as
//   sent <left> <right> received <left> <right>
// Exit status 0 once a second of audio has been measured, 1 when that does not happen in time.
//   velk-jack-level-probe <to-left> <to-right> <from-left> <from-right>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
struct Probe
{
    jack_port_t* out[2] {};
    jack_port_t* in[2] {};
    double rate = 48000.0;
    long long frame = 0;

    std::atomic<bool> measuring { false };
    std::atomic<long long> measuredFrames { 0 };
    double sentSquares[2] {};
    double receivedSquares[2] {};
};

// Different tones left and right, a quarter of full scale: both channels carry their own signal.
float tone (int channel, long long frame, double rate)
{
    const double frequency = channel == 0 ? 440.0 : 660.0;
    return (float) (0.25 * std::sin (2.0 * M_PI * frequency * (double) frame / rate));
}

int process (jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*> (arg);
    const auto measure = probe.measuring.load();

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.out[ch], frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.in[ch], frames));

        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = tone (ch, probe.frame + i, probe.rate);

            if (measure)
            {
                probe.sentSquares[ch] += (double) out[i] * out[i];
                probe.receivedSquares[ch] += (double) in[i] * in[i];
            }
        }
    }

    probe.frame += frames;

    if (measure)
        probe.measuredFrames += frames;

    return 0;
}

double decibels (double squares, long long frames)
{
    return 10.0 * std::log10 (std::max (squares / (double) frames, 1.0e-20));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: %s <to-left> <to-right> <from-left> <from-right>\n", argv[0]);
        return 2;
    }

    jack_status_t status {};
    auto* client = jack_client_open ("velk-probe", JackNoStartServer, &status);

    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    Probe probe;
    probe.rate = (double) jack_get_sample_rate (client);
    const char* outNames[] = { "out_1", "out_2" };
    const char* inNames[] = { "in_1", "in_2" };

    for (int ch = 0; ch < 2; ++ch)
    {
        probe.out[ch] = jack_port_register (client, outNames[ch], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe.in[ch] = jack_port_register (client, inNames[ch], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    jack_set_process_callback (client, process, &probe);

    if (jack_activate (client) != 0)
        return 1;

    int failures = 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        failures += jack_connect (client, jack_port_name (probe.out[ch]), argv[1 + ch]) != 0;
        failures += jack_connect (client, argv[3 + ch], jack_port_name (probe.in[ch])) != 0;
    }

    if (failures != 0)
    {
        std::fprintf (stderr, "could not connect to %s %s %s %s\n", argv[1], argv[2], argv[3], argv[4]);
        jack_client_close (client);
        return 1;
    }

    // Past the first blocks through the new connections, then one second of audio.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    probe.measuring = true;
    const auto wanted = (long long) probe.rate;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while (probe.measuredFrames < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    probe.measuring = false;
    jack_deactivate (client);
    const long long frames = probe.measuredFrames;
    jack_client_close (client);

    if (frames < wanted)
    {
        std::fprintf (stderr, "only %lld frames measured\n", frames);
        return 1;
    }

    std::printf ("sent %.2f %.2f received %.2f %.2f\n",
                 decibels (probe.sentSquares[0], frames),
                 decibels (probe.sentSquares[1], frames),
                 decibels (probe.receivedSquares[0], frames),
                 decibels (probe.receivedSquares[1], frames));
    return 0;
}
