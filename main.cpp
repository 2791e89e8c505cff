// Harmovo: an ear trainer.
#include "app/HarmovoApp.h"

int main(int argc, char** argv) {
    return CHarmovoApp().Run(argc, argv);
}
