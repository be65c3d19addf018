           05  :P:-PARTY.
               10  :P:-NAME     PIC X(15).
               10  :P:-ZIP      PIC 9(7).
