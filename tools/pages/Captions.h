/*
 * Supplies a fixed table of one-line texts that is looked up by position alone, with no key stored
 * beside the text. The entries are compile-time constants, so nothing has to be loaded or set up
 * before a read, and there is nothing to free afterwards. The position carries meaning in the
 * early runs: entries 1 to 26 follow the alphabet, 33 to 42 count from one to ten, and 43 to 52
 * count from one to ten again.
 */
#pragma once

// The caption of every page, shown under its thumbnail on the contact sheet; the program keeps
// its own copy for the caption label.
namespace pagetool {

// The trailing numbers count from 1 but the array counts from 0, so page p reads kCaptions[p - 1]:
// "Q is for queen." is marked 17 and sits at index 16. An entry added or taken out in the middle
// shifts all later captions to the wrong page. The fixed size catches only a surplus: a 101st text
// fails to compile, while a missing one, or a lost comma that fuses two neighbouring literals,
// compiles and leaves a null pointer at index 99. Texts repeat (27, 30 and 87 are the same), so a
// caption cannot identify its page.
inline constexpr const char* kCaptions[100] = {
    "A is for airplane.",                            // 1
    "B is for baseball.",                            // 2
    "C is for cake.",                                // 3
    "D is for dog.",                                 // 4
    "E is for Earth.",                               // 5
    "F is for fish.",                                // 6
    "G is for giraffe.",                             // 7
    "H is for helicopter.",                          // 8
    "I is for island.",                              // 9
    "J is for jack in the box.",                     // 10
    "K is for kite.",                                // 11
    "L is for lollipop.",                            // 12
    "M is for monkey.",                              // 13
    "N is for night.",                               // 14
    "O is for octopus.",                             // 15
    "P is for pirate.",                              // 16
    "Q is for queen.",                               // 17
    "R is for rocket.",                              // 18
    "S is for soccer.",                              // 19
    "T is for tent.",                                // 20
    "U is for umbrella.",                            // 21
    "V is for volleyball.",                          // 22
    "W is for water.",                               // 23
    "X is for x-ray.",                               // 24
    "Y is for Yo-Yo.",                               // 25
    "Z is for zebra.",                               // 26
    "What season is it?",                            // 27
    "What are these fellows up to?",                 // 28
    "Who might this be?",                            // 29
    "What season is it?",                            // 30
    "Do you know how to surf?",                      // 31
    "Do you like toast and jelly?",                  // 32
    "One lion sits alone.",                          // 33
    "Two kangaroos hop along.",                      // 34
    "Three flamingos gather around.",                // 35
    "Four frogs hop about.",                         // 36
    "Five penguins chilling out.",                   // 37
    "Six butterflies fluttering around.",            // 38
    "Seven leaves blowing in the wind.",             // 39
    "Eight rabbits sitting in a group.",             // 40
    "Nine ladybugs marching along.",                 // 41
    "Ten flowers standing tall.",                    // 42
    "One fish.",                                     // 43
    "Two fish.",                                     // 44
    "Three fish.",                                   // 45
    "Four fish.",                                    // 46
    "Five fish.",                                    // 47
    "Six fish.",                                     // 48
    "Seven fish.",                                   // 49
    "Eight fish.",                                   // 50
    "Nine fish.",                                    // 51
    "Ten fish.",                                     // 52
    "Is this a warm place?",                         // 53
    "Where is this dog going?",                      // 54
    "What are these two up to?",                     // 55
    "What game are the boys playing?",               // 56
    "Where is this airplane going?",                 // 57
    "What do sheep count when they go to bed?",      // 58
    "Is it day or night?",                           // 59
    "Triangles have three sides.",                   // 60
    "How many circles are there?",                   // 61
    "Squares have four sides.",                      // 62
    "Is this a race?",                               // 63
    "What is this dog's name?",                      // 64
    "How many flowers are there?",                   // 65
    "What is this farmer driving?",                  // 66
    "How fast can a rabbit run?",                    // 67
    "Where did this bear get his balloons?",         // 68
    "What type of animal is in the pond?",           // 69
    "Do you have a dog?",                            // 70
    "Do you like ice cream?",                        // 71
    "Who won the race?",                             // 72
    "Which of these animals can fly?",               // 73
    "What is this dog cooking?",                     // 74
    "What planet is this fellow from?",              // 75
    "Do you like camping?",                          // 76
    "Do you have a cat?",                            // 77
    "Do you like clowns?",                           // 78
    "Do you like dragons?",                          // 79
    "Have you been to a farm?",                      // 80
    "What is this truck for?",                       // 81
    "A cart of flowers.",                            // 82
    "Is this scarecrow doing his job?",              // 83
    "A burger and a shake.",                         // 84
    "Who lives in this house?",                      // 85
    "What is this dog doing?",                       // 86
    "What season is it?",                            // 87
    "A snowman likes it cold.",                      // 88
    "Some trees bloom in the spring.",               // 89
    "A tire swing can be fun.",                      // 90
    "Leaves fall to the ground.",                    // 91
    "What type of music does this dog play?",        // 92
    "What is this dog driving?",                     // 93
    "How many crayons do you have?",                 // 94
    "Do you know the planets of our solar system?",  // 95
    "This worm has found a nice big lunch.",         // 96
    "What is this fellow doing?",                    // 97
    "Do you like soccer?",                           // 98
    "How high can a cricket hop?",                   // 99
    "How many flowers are there?",                   // 100
};

}  // namespace pagetool
