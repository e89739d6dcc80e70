// The simulator's main block.
#include "app/simulator.h"

int main(int argc, char** argv) {
    return marrekstal::run_simulator(argc, argv);
}
