// Unit orders. STAND-IN: the pool release the exit handler calls, until the order Parts are built.
#pragma once

void FreeOrderPool();
