// vantaro: the media player.
#include "Player.h"

int main() { return vantaro::RunPlayer(); }
