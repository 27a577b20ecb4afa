/*
 * Calls testsupport::isolateDataSources before Google Mock reads the command line and runs the
 * tests.
 */
#include <gmock/gmock.h>

#include "support/TestServer.h"

int main(int argc, char** argv) {
    testsupport::isolateDataSources();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
