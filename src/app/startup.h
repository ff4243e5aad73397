// The program's entry point on the emulated PC.
#pragma once

int KaleidonMain(int argc, char** argv);
