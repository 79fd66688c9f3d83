#include "support/TempFolder.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

/** velk-host in a child process of its own, with HOME and TMPDIR pointed into the test's folder, no
    core file for SIGQUIT and a display that does not exist (without one the framework would reach
    for :0, whatever X server happens to be there); killed if the test leaves it running. */
class HostChild
{
public:
    HostChild (const juce::StringArray& arguments, const juce::File& home, const juce::File& temporary)
    {
        std::vector<std::string> words { VELK_HOST_BINARY };

        for (const auto& argument : arguments)
            words.push_back (argument.toStdString());

        const auto homeVariable = "HOME=" + home.getFullPathName().toStdString();
        const auto temporaryVariable = "TMPDIR=" + temporary.getFullPathName().toStdString();
        std::string noDisplay = "DISPLAY=:65535";
        std::vector<char*> argv, envp { const_cast<char*> (homeVariable.c_str()), const_cast<char*> (temporaryVariable.c_str()), noDisplay.data(), nullptr };

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);

        // Only async-signal-safe calls between fork and exec.
        pid = ::fork();

        if (pid == 0)
        {
            // As a terminal starts it, whatever this process inherited (a shell's ignored signals).
            for (const auto signal : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
                ::signal (signal, SIG_DFL);

            const rlimit noCore { 0, 0 };
            ::setrlimit (RLIMIT_CORE, &noCore);
            const auto quiet = ::open ("/dev/null", O_WRONLY);
            ::dup2 (quiet, STDOUT_FILENO);
            ::dup2 (quiet, STDERR_FILENO);
            ::execve (argv[0], argv.data(), envp.data());
            ::_exit (127);
        }
    }

    ~HostChild()
    {
        if (pid > 0 && ! finished)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
        }
    }

    /** Whether the child has ended, without waiting. */
    bool hasEnded()
    {
        if (! finished)
            finished = ::waitpid (pid, &status, WNOHANG) == pid;

        return finished;
    }

    /** Waits up to `limit` for the child to end; false if it is still running. */
    bool waitFor (std::chrono::seconds limit)
    {
        for (const auto end = Clock::now() + limit; ! hasEnded() && Clock::now() < end;)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        return finished;
    }

    pid_t pid = -1;
    int status = 0;
    bool finished = false;
};

/** Checks `condition` until it holds or `limit` has passed. */
template <typename Condition>
bool pollUntil (Condition condition, std::chrono::seconds limit)
{
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for (std::chrono::milliseconds (2)))
        if (condition())
            return true;

    return condition();
}

juce::Array<juce::File> hiddenFilesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, ".*");
}

struct StopSignalsTest : public ::testing::Test
{
    TempFolder folder;
    const juce::File home = folder.getChildFile ("home"), temporary = folder.getChildFile ("tmp");

    void SetUp() override
    {
        ASSERT_TRUE (home.createDirectory());
        ASSERT_TRUE (temporary.createDirectory());
    }

    static const char* nameOf (int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM"
                                                                              : signal == SIGHUP    ? "SIGHUP"
                                                                                                    : "SIGQUIT"; }
};
} // namespace

// One block at a time, a minute of audio takes the render several seconds: long enough to be
// stopped in the middle, whatever the machine's load.
TEST_F (StopSignalsTest, ARenderStoppedByASignalEndsAtOnceLeavesNothingAndKeepsTheOldOutput)
{
    const auto input = folder.getChildFile ("long.wav");
    WavBytes minute;
    minute.frames = 48000 * 60;
    ASSERT_TRUE (minute.writeTo (input));
    const auto output = folder.getChildFile ("out.wav");

    for (const auto signal : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
    {
        SCOPED_TRACE (nameOf (signal));
        ASSERT_TRUE (output.replaceWithText ("the old output"));

        HostChild render ({ "render", input.getFullPathName(), "-o", output.getFullPathName(), "--block=1" }, home, temporary);
        ASSERT_GT (render.pid, 0);
        ASSERT_TRUE (pollUntil ([&]
                                { return render.hasEnded() || (hiddenFilesIn (folder.folder).size() == 1 && hiddenFilesIn (folder.folder)[0].getSize() > 0); },
                                std::chrono::seconds (30)));
        ASSERT_FALSE (render.finished) << "the render ended before it was stopped, status " << render.status;
        EXPECT_TRUE (hiddenFilesIn (folder.folder)[0].getFileName().startsWith (".out_temp"));

        ASSERT_EQ (::kill (render.pid, signal), 0);
        const auto sent = Clock::now();
        ASSERT_TRUE (render.waitFor (std::chrono::seconds (30)));
        const auto took = std::chrono::duration<double> (Clock::now() - sent).count();

        // Well within a second on an idle machine; the bound only allows for a loaded one.
        EXPECT_LT (took, 5.0);
        EXPECT_TRUE (WIFSIGNALED (render.status) && WTERMSIG (render.status) == signal) << "status " << render.status;
        EXPECT_EQ (output.loadFileAsString(), "the old output");
        EXPECT_EQ (folder.numberOfEntries(), 4); // home, tmp, long.wav, out.wav
        EXPECT_TRUE (hiddenFilesIn (folder.folder).isEmpty());
    }
}

TEST_F (StopSignalsTest, AGalleryStoppedByASignalLeavesNoTemporaryHomeOrPicture)
{
    const auto pictures = folder.getChildFile ("pictures");
    HostChild gallery ({ "gallery", pictures.getFullPathName(), "--item=window", "--theme=all" }, home, temporary);
    ASSERT_GT (gallery.pid, 0);

    // Stopped while it works on a later window, each of which runs under a temporary home.
    ASSERT_TRUE (pollUntil ([&]
                            { return gallery.hasEnded() || pictures.getNumberOfChildFiles (juce::File::findFiles, "*.png") >= 1; },
                            std::chrono::seconds (60)));
    ASSERT_FALSE (gallery.finished) << "the gallery ended before it was stopped, status " << gallery.status;
    ASSERT_EQ (::kill (gallery.pid, SIGINT), 0);
    ASSERT_TRUE (gallery.waitFor (std::chrono::seconds (30)));

    EXPECT_TRUE (WIFSIGNALED (gallery.status) && WTERMSIG (gallery.status) == SIGINT) << "status " << gallery.status;
    EXPECT_LT (pictures.getNumberOfChildFiles (juce::File::findFiles, "*.png"), 11);
    EXPECT_TRUE (hiddenFilesIn (pictures).isEmpty());
    EXPECT_EQ (temporary.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
