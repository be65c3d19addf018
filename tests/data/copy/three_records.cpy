      * Records side by side: each field keeps its own name.
       01  G.
           05  A               PIC X.
       01  B                   PIC XX.
       01  C.
           02  D               PIC XXX.
           02  E               PIC X(4).
