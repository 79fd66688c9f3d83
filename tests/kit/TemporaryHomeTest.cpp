/*
 * Checks that a TemporaryHome redirects HOME for its lifetime and afterwards puts back the exact
 * former state, with its folder deleted. The helpers treat an unset HOME and an empty one as
 * different values.
 */
#include "kit/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
std::optional<std::string> home()
{
    if (const char* value = std::getenv ("HOME"))
        return value;

    return std::nullopt;
}

void setHome (const std::optional<std::string>& value)
{
    if (value.has_value())
        ::setenv ("HOME", value->c_str(), 1);
    else
        ::unsetenv ("HOME");
}
} // namespace

TEST (TemporaryHome, PointsHomeAtItsOwnFolderAndRestoresItExactly)
{
    const auto original = home();

    const std::optional<std::string> cases[] = { std::string ("/home/someone"), std::string(), std::nullopt };

    for (const auto& before : cases)
    {
        SCOPED_TRACE (before.has_value() ? "HOME=\"" + *before + "\"" : "HOME unset");
        setHome (before);
        // Kept outside the scope so that the path can still be checked once the object is gone.
        juce::File folder;

        {
            const Qel::TemporaryHome temporary ("velk-home-test-");
            folder = temporary.folder;

            EXPECT_TRUE (folder.isDirectory());
            EXPECT_EQ (home(), std::optional<std::string> (folder.getFullPathName().toStdString()));
            EXPECT_TRUE (folder.getFileName().startsWith ("velk-home-test-"));
        }

        EXPECT_EQ (home(), before);
        EXPECT_FALSE (folder.exists());
    }

    // Later tests in this process need the real HOME again.
    setHome (original);
}

TEST (TemporaryHome, EachGetsAFolderOfItsOwn)
{
    // Destroyed in reverse order: the second puts back the first's folder, then the first the
    // original HOME.
    const Qel::TemporaryHome first ("velk-home-test-");
    const Qel::TemporaryHome second ("velk-home-test-");

    EXPECT_NE (first.folder, second.folder);
    EXPECT_EQ (juce::String (std::getenv ("HOME")), second.folder.getFullPathName());
}
