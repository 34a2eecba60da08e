/*
 * Enables the splash before run(), whose result becomes the exit code.
 */
#include "app/AppInitializer.h"

int main(int argc, char** argv)
{
    ZApp::AppInitializer* initializer = ZApp::AppInitializer::instance();
    initializer->setSplashEnabled(true);
    return initializer->run(argc, argv);
}
