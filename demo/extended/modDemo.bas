Attribute VB_Name = "modDemo"
' Demo module: the habits the extended reading reads.
Option Explicit

' Copyright 2026 the authors.

' Returns the larger of two values.
' @param a First value
' @Param b Second value
'@Returns The larger one
'@remarks Equal values give a.
'@see Smaller
Public Static Function Larger(a, b)
End Function

'@Description("Names the customer.")
Public Property Get Name() As String
End Property

' Properties
Public Property Let Name(ByVal v As String)
End Property

Public Sub Clear(): End Sub

Friend Sub Touch()
Attribute Touch.VB_Description = "Marks the record as seen."
End Sub
