// The line reader of the game's text data files (map files, level settings, script
// sections): the next line that is not empty, not made of spacing characters only, and
// whose first non-spacing character is not '#'.
#pragma once
#include <cstdio>

// Lines hold at most size - 1 characters; a longer one is read as several. 1 with the line
// in the buffer (its line feed kept, a carriage return before it dropped), or 0 at the end
// of the file with the buffer unchanged. With a counter, every read attempt adds one to it,
// the one that meets the end of the file included. The level reader calls it ReadLflLine,
// the map reader ReadDataLine.
int ReadDataLine(char* buffer, int size, FILE* file, int* counter = nullptr);
