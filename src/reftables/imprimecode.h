#pragma once
// imprimecode: the work grid of the table editors printed as a ruled table.
class Contexte;
class Grille;

// Prints what the grid shows (visible rows and columns, in order) on the current printer
// in its current font, sized so that the table spans the page: portrait when it fits,
// landscape otherwise, refused with a message when the font would fall below 6 points.
// Changes the printer's orientation and font size; ends the document. The grid is hidden
// while it prints.
void imprimecode(Contexte& ctx, Grille& grid1);
