#!/usr/bin/env python3
"""Writes the touch-drag kit's sample scenes, their placeholder sprite collections and the input
scripts that play them to the end:  python3 tools/kit_scenes/make_kit_scenes.py"""
import doctor
import toybox
import jigsaw
import dressup
import cleaning

if __name__ == "__main__":
    doctor.build()
    toybox.build()
    jigsaw.build()
    dressup.build()
    cleaning.build()
