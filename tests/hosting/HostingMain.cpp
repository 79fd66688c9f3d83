/*
 * Runs the hosting tests through runTestsWithJuce and returns its result.
 */
#include "support/JuceTestEnvironment.h"

int main (int argc, char** argv)
{
    return runTestsWithJuce (argc, argv);
}
