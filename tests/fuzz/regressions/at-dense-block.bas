Attribute VB_Name = "modDense"
'@desc A block where every comment line is a declaration
Option Explicit

'@desc public sub f1
'@zz private function h2
'@return r3 private sub k
'@see public sub s4
'@zz public sub f5
'@desc public sub f6
'@zz private function h7
'@return r8 private sub k
'@see public sub s9
'@zz public sub f10
'@desc public sub f11
'@zz private function h12
'@return r13 private sub k
'@see public sub s14
'@zz public sub f15
'@desc public sub f16
'@zz private function h17
'@return r18 private sub k
'@see public sub s19
'@zz public sub f20
'@desc public sub f21
'@zz private function h22
'@return r23 private sub k
'@see public sub s24
'@zz public sub f25
'@desc public sub f26
'@zz private function h27
'@return r28 private sub k
' prose that runs on
'@zz public sub f30
'@desc public sub f31
'@zz private function h32
'@return r33 private sub k
'@see public sub s34
'@zz public sub f35
'@desc public sub f36

'@return r38 private sub k
'@see public sub s39
'@zz public sub f40
' public sub c41(a, _
'@zz private function h42
'@return r43 private sub k
'@see public sub s44
'@zz public sub f45
'@desc public sub f46
'@zz private function h47
'@return r48 private sub k
'@see public sub s49
'@param p50 public sub g
'@desc public sub f51
'@zz private function h52
'@return r53 private sub k
'@see public sub s54
'@zz public sub f55
'@desc public sub f56
'@zz private function h57
' prose that runs on
'@see public sub s59
'@zz public sub f60
'@desc public sub f61
'@zz private function h62
'@return r63 private sub k
'@see public sub s64
'@zz public sub f65
'@desc public sub f66
'@zz private function h67
'@return r68 private sub k
'@see public sub s69
'@zz public sub f70
'@desc public sub f71
'@zz private function h72
'@return r73 private sub k

'@zz public sub f75
'@desc public sub f76
'@zz private function h77
'@return r78 private sub k
'@see public sub s79
'@zz public sub f80
'@desc public sub f81
' public sub c82(a, _
'@return r83 private sub k
'@see public sub s84
'@zz public sub f85
'@desc public sub f86
' prose that runs on
'@return r88 private sub k
'@see public sub s89
'@zz public sub f90
'@desc public sub f91
'@zz private function h92
'@return r93 private sub k
'@see public sub s94
'@zz public sub f95
'@desc public sub f96
'@zz private function h97
'@return r98 private sub k
'@see public sub s99
'@param p100 public sub g
'@desc public sub f101
'@zz private function h102
'@return r103 private sub k
'@see public sub s104
'@zz public sub f105
'@desc public sub f106
'@zz private function h107
'@return r108 private sub k
'@see public sub s109
'@zz public sub f110

'@zz private function h112
'@return r113 private sub k
'@see public sub s114
'@zz public sub f115
' prose that runs on
'@zz private function h117
'@return r118 private sub k
'@see public sub s119
'@zz public sub f120
'@desc public sub f121
'@zz private function h122
' public sub c123(a, _
'@see public sub s124
'@zz public sub f125
'@desc public sub f126
'@zz private function h127
'@return r128 private sub k
'@see public sub s129
'@zz public sub f130
'@desc public sub f131
'@zz private function h132
'@return r133 private sub k
'@see public sub s134
'@zz public sub f135
'@desc public sub f136
'@zz private function h137
'@return r138 private sub k
'@see public sub s139
'@zz public sub f140
'@desc public sub f141
'@zz private function h142
'@return r143 private sub k
'@see public sub s144
' prose that runs on
'@desc public sub f146
'@zz private function h147

'@see public sub s149
'@param p150 public sub g
'@desc public sub f151
'@zz private function h152
'@return r153 private sub k
'@see public sub s154
'@zz public sub f155
'@desc public sub f156
'@zz private function h157
'@return r158 private sub k
'@see public sub s159
'@zz public sub f160
Public Sub Last()
End Sub
