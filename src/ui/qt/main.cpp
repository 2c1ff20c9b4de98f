/*
 * Hands start-up to the shared code with the Qt factory for Form1.
 */
#include "platform/start_up.h"
#include "ui/qt/form1_factory.h"

int main(int argc, char* argv[]) { return platform::startUp(argc, argv, ui::createForm1); }
